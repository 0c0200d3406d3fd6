/*
 * Holds the state behind a UV layout window and turns each gesture into a change of it. Open
 * prepares a source from the tag, Show checks one page of it, and Draw renders that page with the
 * view's layers and highlights; a standard exception while a page is prepared, checked or first
 * drawn becomes the text shown instead. Layer, pointer and culprit calls change the view and draw
 * again, while zoom and pan change only the shown part and leave the picture alone.
 */
#include "frontend/UvPageModel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "frontend/DefaultThreads.h"
#include "platform/FileSystem.h"
#include "reports/FailureText.h"
#include "reports/UvFiguresTable.h"
#include "text/Numbers.h"

namespace quarvel {
namespace {

// A figure with `digits` decimals, without the user's locale; "-" for one that is no number.
std::string Fixed(double value, int digits) {
    return std::isfinite(value) ? FixedDecimals(value, digits) : "-";
}

// Pages are gathered side by side for a tag of real pages, which cost their triangles. A tag of
// more pages than any level has (a damaged one, claiming a million) costs only their count, and
// threads then mostly wait on each other's allocations: one gathers them fastest (under Wine,
// 0.3 s against 2.5 s or more on 15 threads for a million).
int GatheringThreads(const LightmapSet& set) {
    return set.lightmapCount <= kMostLevelPages ? DefaultThreadCount() : 1;
}

std::string Count(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace

std::string UvPageRangeText(std::int32_t pageCount) {
    if (pageCount <= 0) return "(none)";
    return "(0 to " + std::to_string(pageCount - 1) + ")";
}

std::string UvLayoutTitle(const std::string& path) {
    std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    const std::string title = frontend::kUvTitle;
    return name.empty() ? title : title + " - " + name;
}

std::string UvFiguresText(const UvLayoutStats& stats) {
    const struct {
        const char* label;
        std::string value;
    } figures[] = {
        {"Materials", Count(stats.materials)},
        {"Vertices", Count(stats.vertices)},
        {"Triangles", Count(stats.triangles)},
        {"Charts", Count(stats.charts)},
        {"Covered texels", Count(stats.coveredTexels)},
        {"Page use", Fixed(stats.utilizationPercent, 2) + " %"},
        {"Overlap texels", Count(stats.overlapTexels)},
        {"Overlap", Fixed(stats.overlapPercent, 2) + " %"},
        {"Overlapping triangles", Count(stats.overlappingTriangles)},
        {"Triangles overlapping by area", Count(stats.areaOverlapTriangles)},
        {"Bleed texels", Count(stats.bleedTexels)},
        {"Bleeding charts", Count(stats.bleedingCharts)},
        {"Vertices outside the page", Count(stats.outsideUv)},
        {"Triangles without UV", Count(stats.noUvTriangles)},
        {"Degenerate triangles", Count(stats.degenerate)},
        {"Texel density p5 / p50 / p95", Fixed(stats.densityP5, 3) + " / " +
                                             Fixed(stats.densityP50, 3) + " / " +
                                             Fixed(stats.densityP95, 3) + " texels per unit"},
    };
    // The array takes its size from its rows, so adding or removing a figure without changing
    // kUvFigureLines stops the build.
    static_assert(std::size(figures) == kUvFigureLines);
    std::string text;
    for (const auto& figure : figures) {
        if (!text.empty()) text += '\n';
        text += std::string(figure.label) + ": " + figure.value;
    }
    return text;
}

UvPageChecker DefaultUvPageChecker() {
    return [](const UvLayoutSource& source, std::int32_t lightmap) {
        return CheckUvPage(source, lightmap, UvCheckOptions{});
    };
}

UvPageModel::UvPageModel(UvPageChecker check) : check_(std::move(check)) {}

// Closes first even when a tag is open, so zoom, pan and highlights start afresh while the layer
// switches carry over. When preparing fails, tag_ stays set and source_ empty: the window counts
// as open, with PageCount() 0.
void UvPageModel::Open(const LoadedTag& tag, const std::string& path) {
    Close();
    tag_ = &tag;
    title_ = UvLayoutTitle(path);
    try {
        source_.emplace(tag.image, tag.set, GatheringThreads(tag.set));
    } catch (const std::exception& error) {
        text_ = "Cannot check the UV layouts of this tag: " + FailureReason(error);
        return;
    }
    Show(tag.set.lightmapCount > 0 ? 0 : -1);
}

void UvPageModel::Close() {
    tag_ = nullptr;
    title_ = frontend::kUvTitle;
    current_ = -1;
    picture_.reset();
    // Counts up for a removed picture too and never starts again, so a window comparing versions
    // notices that its copy is stale.
    ++pictureVersion_;
    page_.reset();  // it names the tag's materials: it goes before the source
    source_.reset();
    text_.clear();
    pointerText_.clear();
    view_.highlightChart = -1;
    view_.highlightMaterialA = view_.highlightMaterialB = -1;
    culprits_.reset();
    shown_ = UvShownPart{};
}

bool UvPageModel::Follow(const LoadedTag& tag, const std::string& path) {
    if (!IsOpen()) return false;
    try {
        Open(tag, path);
    } catch (...) {
        Close();  // the old tag is about to go: keep no pointer to it
        throw;
    }
    return true;
}

std::int32_t UvPageModel::PageCount() const {
    return source_ ? source_->PageCount() : 0;
}

// The page already current is not checked again, even one that failed, since Show keeps its number
// as current; choosing another page and coming back tries it anew.
void UvPageModel::ChoosePage(std::int32_t lightmap) {
    if (lightmap < 0 || lightmap >= PageCount() || lightmap == current_) return;
    Show(lightmap);
}

void UvPageModel::Show(std::int32_t lightmap) {
    current_ = lightmap;
    // The earlier page's memory goes before the next is checked.
    picture_.reset();
    ++pictureVersion_;
    page_.reset();
    pointerText_.clear();
    // Highlights and culprits were found on the earlier page, so their numbers would point at
    // unrelated things on the next.
    view_.highlightChart = -1;
    view_.highlightMaterialA = view_.highlightMaterialB = -1;
    culprits_.reset();
    if (lightmap < 0) {
        text_ = kNoLightmapsText;
        return;
    }
    try {
        page_ = check_(*source_, lightmap);
        text_ = UvFiguresText(page_->Stats());
        Draw();
    } catch (const std::exception& error) {
        // Checking may have succeeded and only the drawing failed, so page_ goes as well:
        // pointing, copying and culprits then see no page instead of one without a picture.
        picture_.reset();
        ++pictureVersion_;
        page_.reset();
        text_ = "Cannot draw " + LightmapGroupName(lightmap) + ": " + FailureReason(error);
    }
}

void UvPageModel::Draw() {
    if (page_) picture_ = UvPicture(*page_, view_);
    ++pictureVersion_;
}

std::string UvPageModel::FiguresToCopy() const {
    if (!page_) return {};
    return title_ + "\n" + LightmapGroupName(current_) + "\n" + text_ + "\n";
}

// Checks all pages anew with the default options, not through check_, and leaves the page shown as
// it was.
std::string UvPageModel::FiguresTable() const {
    if (!tag_) throw std::logic_error("the UV layout view is closed");
    // A tag that could not be prepared says why again.
    std::optional<UvLayoutSource> again;
    if (!source_) again.emplace(tag_->image, tag_->set);
    std::string table = UvStatsHeader(false);
    for (const UvLayoutStats& stats :
         CheckUvLayouts(source_ ? *source_ : *again, UvCheckOptions{}, DefaultThreadCount())) {
        table += UvStatsLine(stats);
    }
    return table;
}

bool UvPageModel::Shows(UvLayer layer) const {
    switch (layer) {
        case UvLayer::fill:
            return view_.fill;
        case UvLayer::overlap:
            return view_.overlap;
        case UvLayer::bleed:
            return view_.bleed;
        case UvLayer::density:
            return view_.density;
    }
    return false;
}

// Density and fill move together in two cases: from both off, showing density turns both on, and
// hiding fill then turns both off. Hiding density alone leaves the fill on.
void UvPageModel::SetShown(UvLayer layer, bool shown) {
    if (Shows(layer) == shown) return;
    switch (layer) {
        case UvLayer::fill:
            view_.fill = shown;
            if (!shown) view_.density = false;
            break;
        case UvLayer::overlap:
            view_.overlap = shown;
            break;
        case UvLayer::bleed:
            view_.bleed = shown;
            break;
        case UvLayer::density:
            view_.density = shown;
            // The heat map is drawn in place of the fill, so it needs the fill on.
            if (shown) view_.fill = true;
            break;
    }
    Draw();
}

void UvPageModel::PointAt(double across, double down) {
    // Written as a negated range test so that a NaN coordinate, for which each comparison is
    // false, also counts as outside.
    if (!page_ || !(across >= 0 && across <= 1 && down >= 0 && down <= 1)) {
        PointerLeft();
        return;
    }
    const std::vector<UvHit> hits = UvHitsAtPoint(*page_, UAt(across), VAt(down));
    std::string text;
    for (const UvHit& hit : hits) {
        if (!text.empty()) text += ", ";
        text += (hit.displayName ? *hit.displayName : std::string("?")) + " (chart " +
                std::to_string(hit.chart) + ")";
    }
    pointerText_ = std::move(text);
    // Where charts overlap, the text names each hit but only the first one's chart is brightened.
    // Moving within that chart changes no highlight and so costs no new picture.
    const std::int64_t chart = hits.empty() ? -1 : hits.front().chart;
    if (chart != view_.highlightChart) {
        view_.highlightChart = chart;
        Draw();
    }
}

void UvPageModel::PointerLeft() {
    pointerText_.clear();
    if (view_.highlightChart != -1) {
        view_.highlightChart = -1;
        Draw();
    }
}

void UvPageModel::HighlightChart(std::int64_t chart) {
    if (!page_ || chart == view_.highlightChart) return;
    view_.highlightChart = chart < 0 || chart >= page_->Stats().charts ? -1 : chart;
    Draw();
}

const std::vector<UvMaterialPair>& UvPageModel::Culprits() {
    // An empty optional means not searched yet, an empty list means none found; the result is kept
    // until Show or Close resets it, which also ends the returned reference.
    if (!culprits_) culprits_ = page_ ? UvOverlapPairs(*page_) : std::vector<UvMaterialPair>{};
    return *culprits_;
}

std::string UvPageModel::CulpritText(const UvMaterialPair& pair) {
    const auto name = [](const std::string* n) { return n ? *n : std::string("?"); };
    return name(pair.nameA) + " + " + name(pair.nameB) + ": " + std::to_string(pair.overlapTexels) +
           " overlap, " + std::to_string(pair.bleedTexels) + " bleed texels";
}

void UvPageModel::ChooseCulprit(std::size_t index) {
    const std::vector<UvMaterialPair>& pairs = Culprits();
    view_.highlightMaterialA = index < pairs.size() ? pairs[index].materialA : -1;
    view_.highlightMaterialB = index < pairs.size() ? pairs[index].materialB : -1;
    Draw();
}

// Reads the page point under the pointer before changing the side, then places the part so that
// this point keeps its fraction of the area. From left 0, bottom 0 and side 1, one notch in at the
// centre gives zoom 1.25, side 0.8, and left and bottom 0.5 - 0.5 * 0.8 = 0.1. Near an edge
// KeepInPage may shift the point when zooming out.
void UvPageModel::ZoomAt(double across, double down, int notches) {
    across = std::clamp(across, 0.0, 1.0);
    down = std::clamp(down, 0.0, 1.0);
    const double u = UAt(across);
    const double v = VAt(down);
    const double zoom = std::clamp(Zoom() * std::pow(kZoomStep, notches), 1.0, kMaxZoom);
    shown_.side = 1 / zoom;
    shown_.left = u - across * shown_.side;
    shown_.bottom = v - (1 - down) * shown_.side;
    KeepInPage();
}

// Fractions are of the visible part, so at zoom 4 a drag of 0.1 moves 0.025 of the page. The signs
// differ because down grows downwards and v upwards.
void UvPageModel::PanBy(double across, double down) {
    shown_.left -= across * shown_.side;
    shown_.bottom += down * shown_.side;
    KeepInPage();
}

void UvPageModel::ShowWholePage() {
    shown_ = UvShownPart{};
}

// Needs a side of at most 1, which ZoomAt ensures by keeping zoom at 1 or more; a larger side
// would put the clamp's upper bound below its lower one.
void UvPageModel::KeepInPage() {
    shown_.left = std::clamp(shown_.left, 0.0, 1 - shown_.side);
    shown_.bottom = std::clamp(shown_.bottom, 0.0, 1 - shown_.side);
}

}  // namespace quarvel
