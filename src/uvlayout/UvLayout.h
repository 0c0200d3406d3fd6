#pragma once

// The UV check: every lightmap page laid on a square grid of texels, with its figures and its
// picture, from exactly the texture coordinates the OBJ holds.
//
// Prepare once, draw each page alone. A UvLayoutSource gathers what every page needs from the
// tag (each material's texture lines, each page's triangles with their charts and densities)
// once; every page is then checked or drawn from it on its own, at the cost of its own
// triangles plus size^2. Both windows and the web page draw from one source per opened tag;
// the command-line tool, which sees each page once, streams them (StreamUvPages):
//
//     const UvLayoutSource source(tag.image, tag.set);
//     const CheckedUvPage page = CheckUvPage(source, lightmap, {1024});
//     page.Stats() ...                           // the page's figures
//     RgbaImage shown = UvPicture(page, view);   // fill / overlap / bleed / density toggles
//     UvHitsAtTexel(page, column, row)           // the materials and charts at a texel
//     UvOverlapPairs(page)                       // the materials that overlap or bleed
//
// A window keeps the source as long as its tag and one CheckedUvPage per page on show; a page
// holds a byte a texel (covered, overlapped, bleeding) besides a copy of its triangles.
// Pictures and queries are made from the checked page without checking it again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image/EncodePng.h"
#include "image/Image.h"
#include "loader/MaterialTable.h"
#include "readers/TagImage.h"
#include "uvlayout/UvCheckPlan.h"
#include "uvlayout/UvLayoutStats.h"
#include "uvlayout/UvMaterialPair.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel {

namespace uvlayout {
struct GatheredTag;
struct PageState;
struct Internals;  // the room's own access to what sources and pages hold
}  // namespace uvlayout

class UvLayoutSource {
public:
    // Gathers every page of the set from the image; `threads` above 1 gathers pages side by
    // side. Both must stay unchanged while the source lives (a LoadedTag is replaced whole).
    // Throws TagRefused when the source and its largest page's check at the default size would
    // need more than kUvCheckBudgetBytes (UvCheckPlan.h).
    UvLayoutSource(const TagImage& image, const LightmapSet& set, int threads = 1);
    ~UvLayoutSource();
    UvLayoutSource(UvLayoutSource&&) noexcept;
    UvLayoutSource& operator=(UvLayoutSource&&) noexcept;

    std::int32_t PageCount() const;
    const LightmapSet& Set() const;

private:
    friend struct uvlayout::Internals;
    std::unique_ptr<uvlayout::GatheredTag> gathered_;
    UvTagCost cost_;
};

// One checked page: its figures and what its pictures and the texel queries need. Movable,
// not copyable; it names the set's materials, so it lives no longer than the tag.
class CheckedUvPage {
public:
    CheckedUvPage();
    explicit CheckedUvPage(std::unique_ptr<uvlayout::PageState> state);
    ~CheckedUvPage();
    CheckedUvPage(CheckedUvPage&&) noexcept;
    CheckedUvPage& operator=(CheckedUvPage&&) noexcept;

    const UvLayoutStats& Stats() const;
    int Size() const;

private:
    friend struct uvlayout::Internals;
    std::unique_ptr<uvlayout::PageState> state_;
};

// Checks one lightmap page. std::out_of_range for a lightmap the set does not have,
// std::invalid_argument for a size or padding outside its range.
CheckedUvPage CheckUvPage(const UvLayoutSource& source, std::int32_t lightmap,
                          const UvCheckOptions& options);

// The figures of every page in lightmap order; `threads` above 1 checks pages side by side,
// as many at once as kUvCheckBudgetBytes allows. The figures are the same.
std::vector<UvLayoutStats> CheckUvLayouts(const UvLayoutSource& source,
                                          const UvCheckOptions& options, int threads = 1);

// Every page of the set checked in lightmap order without a source: each page is gathered,
// checked, handed to `visit` and freed, `pagesAtOnce` of them side by side (UvPagesAtOnce), so
// that the check holds only the pages in flight and the texts of a few thousand pages, however
// many the tag claims. `visit` runs on the thread that checked the page and returns its text;
// `write` gets the texts in lightmap order, on the calling thread. `keep`: the visit draws the
// page or asks for its pairs or hits (a page without it has its figures only). Throws the
// first failure in lightmap order, after emitting the texts of the pages before it.
struct UvPageStream {
    std::function<std::string(const CheckedUvPage&)> visit;
    std::function<void(std::string_view)> write;
    bool keep = false;
};
void StreamUvPages(const TagImage& image, const LightmapSet& set, const UvCheckOptions& options,
                   int pagesAtOnce, const UvPageStream& stream);

// The page as a picture; see UvPictureView. `threads` above 1 fills bands of its rows side by
// side (the picture is the same).
RgbaImage UvPicture(const CheckedUvPage& page, const UvPictureView& view, int threads = 1);

// The material and chart of a triangle covering a texel.
struct UvHit {
    std::int32_t material = 0;                 // the material's global index
    const std::string* displayName = nullptr;  // the set's, valid while the tag lives
    std::int64_t chart = 0;                    // the page's chart, 0..stats.charts - 1
};
// Every triangle's material and chart whose texel centres include (column, row), row 0 at the
// bottom; the same chart once. Empty off the page or where nothing lies.
std::vector<UvHit> UvHitsAtTexel(const CheckedUvPage& page, int column, int row);
// The same at a point of the page given as the OBJ's texture coordinates (vt u v).
std::vector<UvHit> UvHitsAtPoint(const CheckedUvPage& page, double u, double v);

// Which materials' texels overlap or bleed into each other on a page: every pair of the page's
// materials (a material may pair with itself, through two of its triangles or charts) with
// overlap_texels, the texels a triangle of each covers (two of its triangles, for a material
// with itself), and bleed_texels, the texels of a chart of one within reach of a chart of the
// other (another chart of it, for a material with itself). Only pairs with either figure above
// 0, by material_a then material_b, material_a <= material_b. Costs about as much as the
// page's check again: its triangles' rows and the runs they make, not texels times triangles.
std::vector<UvMaterialPair> UvOverlapPairs(const CheckedUvPage& page);

// For one-off use (prepares the tag anew on every call): the figures of every page, and one
// page with its picture in the default view.
std::vector<UvLayoutStats> CheckUvLayouts(const TagImage& image, const LightmapSet& set, int size,
                                          int threads = 1);
struct UvLayoutPage {
    UvLayoutStats stats;
    RgbaImage picture;
};
UvLayoutPage DrawUvLayout(const TagImage& image, const LightmapSet& set, std::int32_t lightmap,
                          int size);

}  // namespace quarvel
