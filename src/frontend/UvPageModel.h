#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

// What the UV layout window shows, written once for both windows: which tag and page, the
// title, the page names, the page's picture and its figures, or the text that stands in their
// place. The windows make controls and draw what this holds; every text is UTF-8.

// "Lightmap_n", the page's OBJ group.
std::string UvPageName(std::int32_t lightmap);

// The numbers a page chooser offers, "(0 to 4)", or "(none)" for a tag without lightmaps.
std::string UvPageRangeText(std::int32_t pageCount);

// "UV Layout - hall.scenario_structure_bsp": the file's name, not its folders, as in the main
// window's prompts' title bars.
std::string UvLayoutTitle(const std::string& path);

// One "Label: value" line per figure, "\n" between them: kUvFigureLines lines, for which the
// windows keep room under the picture.
std::string UvFiguresText(const UvLayoutStats& stats);
inline constexpr int kUvFigureLines = 10;

inline constexpr const char* kNoLightmapsText = "The tag has no lightmaps.";

// Draws one page of a loaded tag: DrawUvLayout at the default size; tests hand in one that
// fails the way drawing can.
using UvPageDrawer = std::function<UvLayoutPage(const LoadedTag&, std::int32_t lightmap)>;
UvPageDrawer DefaultUvPageDrawer();

class UvPageModel {
public:
    explicit UvPageModel(UvPageDrawer draw = DefaultUvPageDrawer());

    // The window opens on this tag, at its first page. The tag must stay alive until Close or
    // the next Open or Follow.
    void Open(const LoadedTag& tag, const std::string& path);
    // The window was closed: nothing of the tag is kept.
    void Close();
    bool IsOpen() const { return tag_ != nullptr; }
    // Another tag was opened in the main window: an open window follows it from its first page
    // (true), a closed one stays closed (false).
    bool Follow(const LoadedTag& tag, const std::string& path);

    const LoadedTag* Tag() const { return tag_; }
    const std::string& Title() const { return title_; }
    std::int32_t PageCount() const;
    // The page shown, -1 when the tag has none or the window is closed.
    std::int32_t CurrentPage() const { return current_; }
    // Shows another page; a number outside 0..PageCount()-1 changes nothing.
    void ChoosePage(std::int32_t lightmap);

    // The page's picture and figures, nullptr when there is nothing to draw.
    const UvLayoutPage* Page() const { return page_ ? &*page_ : nullptr; }
    // The figures of the page, or what stands in their place: kNoLightmapsText, or
    // "Cannot draw Lightmap_n: reason" when drawing failed.
    const std::string& Text() const { return text_; }

private:
    void Show(std::int32_t lightmap);

    UvPageDrawer draw_;
    const LoadedTag* tag_ = nullptr;
    std::string title_ = "UV Layout";
    std::int32_t current_ = -1;
    std::optional<UvLayoutPage> page_;
    std::string text_;
};

}  // namespace quarvel
