#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/WindowCommands.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

// What the page tells the user, sent on to its script as each happens.
class PageEvents {
public:
    virtual ~PageEvents() = default;
    virtual void NamesCleared() = 0;
    virtual void NamesShown(std::size_t count) = 0;
    virtual void ProgressMaximum(std::int32_t count) = 0;
    virtual void ProgressValue(std::int32_t value) = 0;
    virtual void Warned(const Warning& warning) = 0;
    virtual void UvLayoutShown(std::int32_t lightmaps, const std::string& path) = 0;
};

// The window's commands as the page drives them. The page's own file picker and drop stand in
// for the open prompt; the save prompt is answered with the name it proposes, and the file it
// leads to is handed to the browser as a download. Paths are in the module's own file system.
class WebSession final : MaterialListView,
                         ProgressSink,
                         FilePrompter,
                         MessageShower,
                         UvLayoutPresenter {
public:
    explicit WebSession(PageEvents& events);

    // File > Open... answered with `path`, a file the page put in the module's file system.
    void Open(const std::string& path);
    // The saved file's path, or nullopt when nothing was saved (a warning then said why).
    std::optional<std::string> Convert();
    void ViewUvLayout();

    // The display names from `first` on, at most `count`, each followed by a zero byte.
    std::string Names(std::size_t first, std::size_t count) const;
    // A page of the tag UV Layout... was shown for, checked and pictured at the default size
    // as the windows show it; throws as CheckUvPage does, or std::logic_error before UV
    // Layout... was shown.
    UvLayoutPage DrawPage(std::int32_t lightmap) const;
    // Every page's figures as quarvel-convert --stats prints them for that tag.
    std::string FiguresTable() const;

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
    void ShowUvLayout(const LoadedTag& tag, const std::string& path) override;

    const UvLayoutSource& Source() const;

    PageEvents& events_;
    WindowCommands commands_;
    const MaterialNames* names_ = nullptr;
    std::optional<std::string> openAnswer_;
    std::optional<std::string> saveAnswer_;
    // Gathered once for the tag UV Layout... shows, and made anew for the next; it reads the
    // tag, which stays loaded until the next open replaces it and this with it.
    const LoadedTag* uvTag_ = nullptr;
    std::optional<UvLayoutSource> uvSource_;
};

}  // namespace quarvel
