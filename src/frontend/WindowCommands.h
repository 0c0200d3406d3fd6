#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/ObjText.h"
#include "frontend/FilePrompts.h"
#include "frontend/Level3dPresenter.h"
#include "frontend/MaterialList.h"
#include "frontend/Messages.h"
#include "frontend/PacedProgress.h"
#include "frontend/ProgressDisplay.h"
#include "frontend/UvLayoutPresenter.h"
#include "frontend/UvPageModel.h"
#include "loader/LoadedTag.h"

namespace quarvel {

// The window's behaviour, written once and driven by both windows (Qt and Win32) and the page
// through its ports: the prompts, the messages, the material list, the progress bar and the
// UV layout window. Nothing here knows a toolkit; every text and path is UTF-8.

// The one file a drop carries, when it carries exactly one; several files are not one tag, so
// such a drop is refused. An empty path stands for something that is no local file.
std::optional<std::string> DroppedTag(const std::vector<std::string>& paths);

// Builds the OBJ text of a loaded tag: BuildObjText on every core; tests hand in one that
// fails the way a real build can.
using MeshBuilder = std::function<ObjText(const TagImage&, const LightmapSet&, ProgressSink&)>;
MeshBuilder DefaultMeshBuilder();

// What File > Open..., a dropped file, a file named on the command line, "Convert!",
// View > UV Layout... and View > Level 3D... do.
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
    // The 3D window that View > Level 3D... shows; none, until one is given.
    void SetLevel3dPresenter(Level3dPresenter& presenter) { level3d_ = &presenter; }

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
    // View > Level 3D...: as ViewUvLayout, for the 3D window.
    void ViewLevel3d();

    // The links between the two windows. A click on the level shows the picked page and chart
    // in the UV window, opening it when closed; the UV window's pointer moved (its chart is
    // highlighted in 3D); a culprit pair was chosen in the UV window (both materials
    // highlighted in both windows and framed in 3D). Each redraws the windows it changed.
    void ShowPickOnUvPage(const LevelPick& pick);
    void UvPointerMoved();
    void ChooseUvCulprit(std::size_t index);

    // The tag of the last successful open and the path it was chosen as; nullptr before.
    const LoadedTag* Loaded() const;
    const std::string& LoadedPath() const;
    const CommonDialog& Dialog() const { return dialog_; }
    // What the UV layout window shows; the window chooses its pages here.
    UvPageModel& UvPages() { return uvPages_; }
    const UvPageModel& UvPages() const { return uvPages_; }
    // What the 3D window shows; it hands its gestures here.
    LevelViewModel& LevelView() { return levelView_; }
    const LevelViewModel& LevelView() const { return levelView_; }

private:
    void Load(const std::string& path);
    void PresentUvLayout(void (UvLayoutPresenter::*show)(UvPageModel&));
    void PresentLevel3d(void (Level3dPresenter::*show)(LevelViewModel&));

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
    LevelViewModel levelView_;
    Level3dPresenter* level3d_ = nullptr;
};

}  // namespace quarvel
