#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/ProgressDisplay.h"
#include "frontend/WindowCommands.h"

namespace quarvel {

// What the page tells the user, sent on to its script as each happens.
class PageEvents {
public:
    virtual ~PageEvents() = default;
    virtual void NamesCleared() = 0;
    virtual void NamesShown(std::size_t count) = 0;
    virtual void ProgressMaximum(std::int32_t count) = 0;
    virtual void ProgressValue(std::int32_t value) = 0;
    // The warning and its message as the windows show it (WarningText).
    virtual void Warned(const Warning& warning, const std::string& message) = 0;
    // The UV layout view shows these pages: `opened` by View > UV Layout..., or again when it
    // follows another tag.
    virtual void UvLayoutShown(const UvPageModel& pages, bool opened) = 0;
};

// The window's commands as the page drives them. The page's own file picker and drop open a
// file as a dropped one opens in a window; the save prompt is answered with the name it
// proposes, and the file written is handed to the browser as a download. Paths are in the
// module's own file system.
class WebSession final : MaterialListView,
                         ProgressDisplay,
                         FilePrompter,
                         MessageShower,
                         UvLayoutPresenter {
public:
    explicit WebSession(PageEvents& events);

    // Opens `path`, a file the page put in the module's file system; true when it is the
    // loaded tag now (a warning said why when not).
    bool Open(const std::string& path);
    // Why the loaded tag has nothing to convert (an empty file, a file of zeros, a tag without
    // lightmaps), as quarvel-convert says it; empty when it has lightmaps or none is loaded.
    std::string NothingToConvert() const;
    // The saved file's path, or nullopt when nothing was saved (a warning then said why).
    std::optional<std::string> Convert();
    void ViewUvLayout();
    void CloseUvLayout();

    // The display names from `first` on, at most `count`, each followed by a zero byte.
    std::string Names(std::size_t first, std::size_t count) const;
    // What the UV layout view shows; it chooses its pages here.
    const UvPageModel& UvPages() const { return commands_.UvPages(); }
    UvPageModel& UvPages() { return commands_.UvPages(); }
    void ChooseUvPage(std::int32_t lightmap);
    void ShowUvLayer(UvLayer layer, bool shown);
    // Every page's figures of the tag the view shows, as quarvel-convert --stats prints them
    // at its default size; std::logic_error when the view is closed.
    std::string FiguresTable() const;
    // The name the figures are offered under: the tag's file name and ".stats.tsv".
    std::string FiguresFileName() const;
    // The commands themselves, for the 3D view's bindings (LevelBindings.cpp).
    WindowCommands& Commands() { return commands_; }

private:
    void Clear() override;
    void ShowNames(const MaterialNames& names) override;
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;
    std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
    std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
    void ShowWarning(const Warning& warning) override;
    void ShowUvLayout(UvPageModel& pages) override;
    void RedrawUvLayout(UvPageModel& pages) override;

    PageEvents& events_;
    WindowCommands commands_;
    const MaterialNames* names_ = nullptr;
};

}  // namespace quarvel
