#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "design/FrontEndTable.h"
#include "loader/LoadedTag.h"
#include "text/Names.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

// What the UV layout window shows and does, written once for both windows (and the web
// page): which tag and page, the title, the page numbers, the page's picture with its layers
// toggled, its figures, what lies under the pointer, the zoom and pan, and the texts that stand
// in place of a page. The windows make controls, hand on the user's gestures and draw what
// this holds; every text is UTF-8.

// The numbers a page chooser offers, "(0 to 4)", or "(none)" for a tag without lightmaps.
std::string UvPageRangeText(std::int32_t pageCount);

// "UV Layout - hall.scenario_structure_bsp": the file's name, not its folders.
std::string UvLayoutTitle(const std::string& path);

// One "Label: value" line per figure, "\n" between them: kUvFigureLines lines, for which the
// windows keep room under the picture. Numbers are written without the user's locale.
std::string UvFiguresText(const UvLayoutStats& stats);
inline constexpr int kUvFigureLines = 16;

inline constexpr const char* kNoLightmapsText = "The tag has no lightmaps.";

// Checks one page of a prepared tag: CheckUvPage at the default size; tests hand in one that
// fails the way checking can.
using UvPageChecker = std::function<CheckedUvPage(const UvLayoutSource&, std::int32_t lightmap)>;
UvPageChecker DefaultUvPageChecker();

class UvPageModel {
public:
    static constexpr double kMaxZoom = 64;
    static constexpr double kZoomStep = 1.25;  // one wheel notch

    explicit UvPageModel(UvPageChecker check = DefaultUvPageChecker());

    // The window opens on this tag, at its first page, the whole page in view. The tag must
    // stay alive until Close or the next Open or Follow. A tag too large to prepare opens with
    // no pages and the reason in Text().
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
    // Shows another page, keeping the layers, zoom and pan; a number outside
    // 0..PageCount()-1 changes nothing.
    void ChoosePage(std::int32_t lightmap);

    // The page's picture with the layers shown and the chart under the pointer brighter;
    // nullptr when there is nothing to draw.
    const RgbaImage* Picture() const { return picture_ ? &*picture_ : nullptr; }
    // Counts the pictures drawn, so that a window converts a picture for its toolkit only
    // when it changed.
    std::uint64_t PictureVersion() const { return pictureVersion_; }
    // The figures of the page, or what stands in their place: kNoLightmapsText, "Cannot draw
    // Lightmap_n: reason", or why the tag's layouts cannot be checked.
    const std::string& Text() const { return text_; }
    // What "Copy figures" puts on the clipboard: the title, the page's name and its figures;
    // empty when no page is shown.
    std::string FiguresToCopy() const;
    // Every page's figures of the open tag as quarvel-convert --stats prints them at its
    // default size, from the tag as prepared for the window; std::logic_error when closed.
    std::string FiguresTable() const;

    bool Shows(UvLayer layer) const;
    // Shows or hides a layer and draws the picture again. Density stands in place of the fill:
    // showing it shows the fill, hiding the fill hides it.
    void SetShown(UvLayer layer, bool shown);

    // The pointer at a point of the picture area, as fractions of its side from the top left
    // (0..1 across, 0..1 down): the materials and the chart there are named in PointerText()
    // and the chart drawn brighter. Outside 0..1, or PointerLeft(), nothing is pointed at.
    void PointAt(double across, double down);
    void PointerLeft();
    // "0_stone_floor (chart 2)", names joined by ", " where triangles lie on each other; empty
    // where nothing lies or nothing is pointed at.
    const std::string& PointerText() const { return pointerText_; }

    // The chart drawn brighter (under the pointer, or chosen in the 3D view); -1 none.
    std::int64_t HighlightedChart() const { return view_.highlightChart; }
    // Draws this chart of the page shown brighter, as the pointer would (-1: none).
    void HighlightChart(std::int64_t chart);

    // The page's culprits: its material pairs whose texels overlap or bleed into each other
    // (UvOverlapPairs), found when first asked for; a line of text each.
    const std::vector<UvMaterialPair>& Culprits();
    static std::string CulpritText(const UvMaterialPair& pair);
    // Draws both materials of culprit `index` brighter; an index outside the list shows none.
    void ChooseCulprit(std::size_t index);

    // Wheel notches at a point of the picture area (fractions as for PointAt): each notch in
    // (positive) shows kZoomStep times less of the page, the point staying where it is, from
    // the whole page to kMaxZoom.
    void ZoomAt(double across, double down, int notches);
    // A drag by these fractions of the area's side moves the page with the pointer.
    void PanBy(double across, double down);
    void ShowWholePage();
    double Zoom() const { return 1 / shown_.side; }
    const UvShownPart& Shown() const { return shown_; }

private:
    void Show(std::int32_t lightmap);
    void Draw();
    // The page coordinates under a point of the picture area.
    double UAt(double across) const { return shown_.left + across * shown_.side; }
    double VAt(double down) const { return shown_.bottom + (1 - down) * shown_.side; }
    void KeepInPage();

    UvPageChecker check_;
    const LoadedTag* tag_ = nullptr;
    std::optional<UvLayoutSource> source_;
    std::string title_ = frontend::kUvTitle;
    std::int32_t current_ = -1;
    std::optional<CheckedUvPage> page_;
    std::optional<RgbaImage> picture_;
    std::uint64_t pictureVersion_ = 0;
    std::string text_;
    UvPictureView view_;
    UvShownPart shown_;
    std::string pointerText_;
    std::optional<std::vector<UvMaterialPair>> culprits_;
};

}  // namespace quarvel
