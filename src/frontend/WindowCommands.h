#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/ObjText.h"
#include "frontend/PacedProgress.h"
#include "frontend/ProgressDisplay.h"
#include "frontend/UvPageModel.h"
#include "loader/LoadedTag.h"

namespace quarvel {

// The window's behaviour, written once and driven by both windows (Qt and Win32) through the
// small interfaces below. Nothing here knows a toolkit; every text and path is UTF-8.

// One entry of a file prompt's filter.
struct FileFilter {
    std::string description;  // "Structure BSP Tags (*.scenario_structure_bsp)"
    std::string pattern;      // "*.scenario_structure_bsp"
};

// The file prompts the window shows.
class FilePrompter {
public:
    virtual ~FilePrompter() = default;
    // The full path the user chose, or nullopt when the prompt was cancelled.
    virtual std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                               const std::string& initialName) = 0;
    virtual std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                               const std::string& initialName) = 0;
};

// What went wrong, and with which file when one is involved (path and reason are then set).
struct Warning {
    std::string text;
    std::string path;
    std::string reason;
};

class MessageShower {
public:
    virtual ~MessageShower() = default;
    virtual void ShowWarning(const Warning& warning) = 0;
};

// A warning's message as both windows show it: the text, then a blank line and "PATH: reason"
// when a file is named, the path with the system's own separators.
std::string WarningText(const Warning& warning);

// The one file a drop carries, when it carries exactly one; several files are not one tag, so
// such a drop is refused. An empty path stands for something that is no local file.
std::optional<std::string> DroppedTag(const std::vector<std::string>& paths);

// The display names of a LightmapSet by global index, read in place: a list of millions of
// names needs no copy of them.
class MaterialNames {
public:
    explicit MaterialNames(const LightmapSet& set);
    std::size_t size() const { return count_; }
    const std::string& operator[](std::size_t globalIndex) const;

private:
    const LightmapSet* set_;
    std::vector<std::size_t> firstOfLightmap_;  // global index of each lightmap's material 0
    std::size_t count_ = 0;
};

// The material list. ShowNames hands over names that stay valid until the next Clear.
class MaterialListView {
public:
    virtual ~MaterialListView() = default;
    virtual void Clear() = 0;
    virtual void ShowNames(const MaterialNames& names) = 0;
};

// The UV layout window. It draws what the pages hold and calls pages.Close() when the user
// closes it.
class UvLayoutPresenter {
public:
    virtual ~UvLayoutPresenter() = default;
    // Shows the window for these pages, or brings it to the front.
    virtual void ShowUvLayout(UvPageModel& pages) = 0;
    // The open window's pages changed (it follows a tag opened since): draws them again.
    virtual void RedrawUvLayout(UvPageModel& pages) = 0;
};

// Builds the OBJ text of a loaded tag: BuildObjText on every core; tests hand in one that
// fails the way a real build can.
using MeshBuilder = std::function<ObjText(const TagImage&, const LightmapSet&, ProgressSink&)>;
MeshBuilder DefaultMeshBuilder();

// The one file dialog object: it serves both prompts and remembers the name chosen last in
// either, which the next prompt offers as its initial name.
class CommonDialog {
public:
    explicit CommonDialog(FilePrompter& prompter) : prompter_(prompter) {}
    // The path chosen in this prompt, or nullopt when it was cancelled; a name kept from an
    // earlier prompt never counts as a choice.
    std::optional<std::string> ShowOpen(const std::string& title, const FileFilter& filter);
    std::optional<std::string> ShowSave(const std::string& title, const FileFilter& filter);
    // A name chosen another way (a file dropped on the window) becomes the kept name too.
    void Keep(const std::string& name) { fileName_ = name; }
    const std::string& FileName() const { return fileName_; }

private:
    FilePrompter& prompter_;
    std::string fileName_;
};

// What File > Open..., a dropped file, a file named on the command line, "Convert!" and
// View > UV Layout... do.
class WindowCommands {
public:
    WindowCommands(MaterialListView& list, ProgressDisplay& bar, FilePrompter& prompter,
                   MessageShower& messages, MeshBuilder buildMesh = DefaultMeshBuilder(),
                   UvPageChecker checkPage = DefaultUvPageChecker());
    ~WindowCommands();
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // The UV layout window that View > UV Layout... shows; none, until one is given.
    void SetUvLayoutPresenter(UvLayoutPresenter& presenter) { uvLayout_ = &presenter; }

    void Open();  // mnuFileOpen
    // A file named outside the prompt (dropped on the window, or on the command line) opens
    // as a chosen one would and becomes the prompts' kept name.
    void OpenPath(const std::string& path);
    // The program's arguments, its own name first: one more opens as OpenPath; several are
    // refused with a warning, since the window shows one tag.
    void OpenArguments(const std::vector<std::string>& arguments);
    // Command1: the path the mesh was written to, or nullopt when nothing was written (a
    // warning then said why, or the save prompt was cancelled).
    std::optional<std::string> Convert();
    // Says so when no tag is loaded; a window that fails to show gets a warning naming the tag.
    void ViewUvLayout();

    // The tag of the last successful open and the path it was chosen as; nullptr before.
    const LoadedTag* Loaded() const;
    const std::string& LoadedPath() const;
    const CommonDialog& Dialog() const { return dialog_; }
    // What the UV layout window shows; the window chooses its pages here.
    UvPageModel& UvPages() { return uvPages_; }
    const UvPageModel& UvPages() const { return uvPages_; }

private:
    void Load(const std::string& path);
    void PresentUvLayout(void (UvLayoutPresenter::*show)(UvPageModel&));

    struct OpenedTag {
        LoadedTag tag;
        std::string path;
    };

    MaterialListView& list_;
    PacedProgress bar_;  // the front end's bar, at its pace
    MessageShower& messages_;
    MeshBuilder buildMesh_;
    CommonDialog dialog_;
    // A new tag and the names pointing into its table are made whole before the old pair is
    // let go, so a failed open keeps the earlier tag.
    std::unique_ptr<OpenedTag> opened_;
    std::unique_ptr<MaterialNames> names_;
    UvPageModel uvPages_;
    UvLayoutPresenter* uvLayout_ = nullptr;
};

}  // namespace quarvel
