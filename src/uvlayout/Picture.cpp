/*
 * Draws a checked page into an indexed picture, using the picture's own pixels as working memory.
 * The texels' state bits are copied in as keys, the triangles' edges are marked into them, and one
 * pass then replaces each key with a palette index, so whatever writes colours over the page has
 * to come after that pass. RingMarks and FindRings run first because the legend's height, and with
 * it the layout, depends on the rings. Page rows count from the bottom and picture rows from the
 * top, so the drawing steps flip y. PictureBuffers carries the scratch memory from one picture to
 * the next.
 */
#include "uvlayout/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "image/PixelFont.h"
#include "platform/ForEachIndex.h"
#include "text/Names.h"
#include "text/Numbers.h"
#include "uvlayout/PictureColours.h"
#include "uvlayout/PictureLegend.h"
#include "uvlayout/PictureRings.h"

namespace quarvel::uvlayout {
namespace {

using image::DrawText;
using image::kGlyphHeight;
using image::TextWidth;

// A texel's key while the page is drawn: its state bits and whether an edge runs through it.
constexpr std::uint8_t kEdgeKey = 8;

// The grey frame around the page, outside its texels.
void DrawFrame(IndexedImage& picture, const PictureLayout& layout, int size) {
    // Rows above and below the page are filled whole, the others just at their two sides, so the
    // page's texels stay untouched. With a frame of 0 nothing is written.
    const auto stride = static_cast<std::size_t>(picture.width);
    const int block = size + 2 * layout.frame;
    for (int row = 0; row < block; ++row) {
        std::uint8_t* line = picture.pixels.data() + static_cast<std::size_t>(row) * stride;
        if (row < layout.frame || row >= size + layout.frame) {
            std::memset(line, kFrame, static_cast<std::size_t>(block));
        } else {
            std::memset(line, kFrame, static_cast<std::size_t>(layout.frame));
            std::memset(line + size + layout.frame, kFrame, static_cast<std::size_t>(layout.frame));
        }
    }
}

// Without a frame around it (a window's picture), the page's own border texels are the frame.
void DrawBorderFrame(std::uint8_t* page, std::size_t stride, int size) {
    // Overwrites the outermost texels, so it has to run once they hold colours: a kFrame written
    // earlier would be taken for a key. The size must be at least 1, as width - 1 is unsigned.
    const auto width = static_cast<std::size_t>(size);
    std::memset(page, kFrame, width);
    std::memset(page + (width - 1) * stride, kFrame, width);
    for (std::size_t row = 0; row < width; ++row) {
        page[row * stride] = kFrame;
        page[row * stride + width - 1] = kFrame;
    }
}

// Where edges leave the page: marks on the frame there (on the border texels without one).
void DrawExits(IndexedImage& picture, const PictureLayout& layout, int size,
               const std::vector<PixelPoint>& exits) {
    // Half the side of a mark: a page of 1024 gives 8, so a square of 17 by 17 around the exit.
    const std::int64_t mark = std::max(1, size / 128);
    const std::int64_t frame = layout.frame;
    for (const PixelPoint& exit : exits) {
        for (std::int64_t dy = -mark; dy <= mark; ++dy) {
            for (std::int64_t dx = -mark; dx <= mark; ++dx) {
                // Pushed out onto the frame, on the sides where the exit lies on the border.
                std::int64_t x = exit.x + dx, y = exit.y + dy;
                // The square stays centred on the exit. With a frame, its texels on the page and
                // those beyond the frame are dropped, which leaves the part lying on the frame.
                if (frame > 0) {
                    const bool inside = x >= 0 && y >= 0 && x < size && y < size;
                    if (inside) continue;
                    if (x < -frame || y < -frame || x >= size + frame || y >= size + frame)
                        continue;
                }
                x += layout.pageLeft;
                // Flips y, as page rows count upwards: y = size, just above the page, becomes
                // pageTop - 1, the innermost row of the top frame.
                y = layout.pageTop + size - 1 - y;
                // Without a frame the tests above are skipped, so this one alone keeps the index
                // inside the pixels.
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
                picture
                    .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(x)] = kOffPage;
            }
        }
    }
}

// Paints every texel centre the grid triangles cover that `want` accepts with paint(texel,
// triangle), one triangle after another.
template <typename Want, typename Paint>
void PaintTriangles(const PageState& page, Want want, Paint paint) {
    // Spans include both their ends. Where accepted triangles share a texel, the one later in the
    // grid paints last and wins.
    const auto width = static_cast<std::size_t>(page.size);
    for (std::size_t g = 0; g < page.grid.size(); ++g) {
        const PageTriangle& triangle = page.triangles[page.gridTriangle[g]];
        if (!want(triangle)) continue;
        ForEachSpan(page.grid[g], 0, page.size - 1,
                    [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                        for (std::int64_t c = low; c <= high; ++c) {
                            paint(
                                static_cast<std::size_t>(row) * width + static_cast<std::size_t>(c),
                                triangle);
                        }
                        return true;
                    });
    }
}

// Sizes the picture to `height` rows of the layout's width on the legend's background and
// returns where the page's top-left texel goes.
std::uint8_t* ClearedPicture(const PictureLayout& layout, int height, IndexedImage& picture) {
    picture.width = layout.width;
    picture.height = height;
    picture.palette = PicturePalette();
    // Assigned rather than resized, so that a reused picture keeps nothing of its last drawing,
    // and the strip beside the page is already background when the legend is wider than the page.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height,
                          kLegendBackground);
    return picture.pixels.data() +
           static_cast<std::size_t>(layout.pageTop) * static_cast<std::size_t>(picture.width) +
           static_cast<std::size_t>(layout.pageLeft);
}

}  // namespace

bool IsBlank(const PageState& page) {
    return page.triangles.empty() && page.texels.empty();
}

// The rings matter to the height alone, and just when the legend is shown; callers that need only
// the width or the page's place can pass none.
PictureLayout LayoutOf(int size, const UvPictureView& view, const std::vector<Ring>& rings) {
    PictureLayout layout;
    layout.scale = LegendScale(size);
    layout.frame = view.frame ? layout.scale : 0;
    layout.pageLeft = layout.frame;
    layout.pageTop = layout.frame;
    layout.legendTop = size + 2 * layout.frame;
    // The page with its frame is square, so legendTop is its width as well as its height: 1024
    // texels with a frame of 2 give 1028. A wider legend widens the picture and the page stays at
    // the left.
    layout.width = view.legend ? std::max(layout.legendTop, LegendWidth(size)) : layout.legendTop;
    layout.height = layout.legendTop + (view.legend ? LegendHeight(size, rings) : 0);
    return layout;
}

// Fills `marks` with one byte per texel, row 0 at the bottom, for FindRings and DrawRings. `marks`
// is reset here and `shown` only when the view shows overlaps, while `exits` is not cleared: it is
// there because MarkSegment takes a list.
void RingMarks(const PageState& page, const UvPictureView& view, std::vector<std::uint8_t>& marks,
               std::vector<char>& shown, std::vector<PixelPoint>& exits) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    const std::size_t texels = width * width;
    // What the rings mark: the texels the view shows overlapping or bleeding, and the edges of
    // triangles whose areas overlap (which may cover no texel centre at all).
    marks.assign(texels, 0);
    // Bits the view does not show are masked off, so they lead to no ring.
    const auto markMask =
        static_cast<std::uint8_t>((view.overlap ? kOverlapped : 0) | (view.bleed ? kBleeding : 0));
    if (!page.texels.empty()) {
        for (std::size_t t = 0; t < texels; ++t) marks[t] = page.texels[t] & markMask;
    }
    if (view.overlap) {
        // Only where no overlapped texel of the triangle shows it already.
        shown.assign(page.triangles.size(), 0);
        // The loop reads the texels' states, so it is skipped when the page has none; then every
        // triangle with an area overlap goes on to have its edges marked.
        for (std::size_t g = 0; g < page.grid.size() && !page.texels.empty(); ++g) {
            const std::uint32_t t = page.gridTriangle[g];
            if (!page.triangles[t].areaOverlap) continue;
            ForEachSpan(page.grid[g], 0, size - 1,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            const std::uint8_t* line =
                                page.texels.data() + static_cast<std::size_t>(row) * width;
                            // Stops at the first overlapped texel, since the next assignment would
                            // set the flag back to 0.
                            for (std::int64_t c = low; c <= high && !shown[t]; ++c)
                                shown[t] = (line[c] & kOverlapped) != 0;
                            return !shown[t];
                        });
        }
        for (std::size_t t = 0; t < page.triangles.size(); ++t) {
            const PageTriangle& triangle = page.triangles[t];
            if (!triangle.areaOverlap || shown[t] || !triangle.hasLines || !Finite(triangle))
                continue;
            // The three edges are 0-1, 1-2 and 2-0.
            for (std::size_t k = 0; k < 3; ++k) {
                MarkSegment(
                    triangle.corners[k], triangle.corners[(k + 1) % 3], size,
                    [&](std::int64_t x, std::int64_t y) {
                        // Or-ed in, so that a texel keeps the state bits it was marked with above.
                        // The index is not checked here: MarkSegment must pass only texels on the
                        // page.
                        marks[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] |=
                            kAreaOverlapMark;
                    },
                    exits);
            }
        }
    }
}

// For callers that want the marks alone; the scratch lists are dropped.
std::vector<std::uint8_t> RingMarks(const PageState& page, const UvPictureView& view) {
    std::vector<std::uint8_t> marks;
    std::vector<char> shown;
    std::vector<PixelPoint> exits;
    RingMarks(page, view, marks, shown, exits);
    return marks;
}

// The threads share only the two passes over rows. Edges, fills and everything drawn on top run on
// the calling thread, because triangles can touch the same texel. `picture` and `buffers` are
// refilled on each call and may come from a page of another size.
void DrawPicture(const PageState& page, const UvPictureView& view, int threads,
                 IndexedImage& picture, PictureBuffers& buffers) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    const std::size_t texels = width * width;
    std::vector<std::uint8_t>& marks = buffers.marks;
    std::vector<PixelPoint>& exits = buffers.exits;
    // `buffers.covers` serves as RingMarks' `shown` here and is reset further down for the density
    // fill.
    RingMarks(page, view, marks, buffers.covers, exits);
    const std::vector<Ring> rings =
        view.overlap || view.bleed ? FindRings(page, marks) : std::vector<Ring>{};
    const PictureLayout layout = LayoutOf(size, view, rings);
    // Points at the page's top-left texel inside picture.pixels, so the pixels must not be
    // reallocated while `keys` is in use. Its rows are `stride` apart, which can be more than
    // `width`.
    std::uint8_t* keys = ClearedPicture(layout, layout.height, picture);
    const auto stride = static_cast<std::size_t>(picture.width);
    DrawFrame(picture, layout, size);

    // Each texel's key first, the picture's top row being the page's highest row of texels;
    // the edges are marked into them, and then the keys turn into colours. Bands of rows side
    // by side: each pixel is its texel's alone.
    constexpr int kBandRows = 64;
    // Rounded up so that the last rows get a band: a size of 1000 gives 16 bands, the last with
    // rows 960 to 999.
    const auto bands = static_cast<std::size_t>((size + kBandRows - 1) / kBandRows);
    const auto forEachRow = [&](const auto& job) {
        ForEachIndex(bands, threads, [&](std::size_t band) {
            const int first = static_cast<int>(band) * kBandRows;
            for (int row = first; row < std::min(size, first + kBandRows); ++row) {
                // The job gets the picture's row and the page row shown there: row 0 goes with
                // size - 1.
                job(static_cast<std::size_t>(row), static_cast<std::size_t>(size - 1 - row));
            }
        });
    };
    forEachRow([&](std::size_t row, std::size_t pageRow) {
        // Without texels the keys still have to be zeroed, or the legend background put there by
        // ClearedPicture would be read as state bits.
        if (page.texels.empty()) {
            std::memset(keys + row * stride, 0, width);
        } else {
            std::memcpy(keys + row * stride, page.texels.data() + pageRow * width, width);
        }
    });
    // Drops what RingMarks added, so that DrawExits sees the exits of this pass alone.
    exits.clear();
    // Has to follow the copy above, which would wipe the edge bits. Or-ing keeps the state bits
    // beside them.
    const auto edgeAt = [&](std::int64_t x, std::int64_t y) {
        keys[static_cast<std::size_t>(size - 1 - y) * stride + static_cast<std::size_t>(x)] |=
            kEdgeKey;
    };
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, edgeAt, exits);
        }
    }
    std::vector<std::uint8_t>& fill = buffers.fill;
    std::vector<char>& covers = buffers.covers;
    fill.clear();
    covers.assign(page.triangles.size(), 0);
    // unitDensity does not depend on the page's size, so the median is divided by it before the
    // two are compared: 8 on a page of 1024 becomes 0.0078125.
    const double median = page.stats.densityP50 / size;
    const bool materials = view.highlightMaterialA >= 0 || view.highlightMaterialB >= 0;
    if (view.fill && !page.texels.empty() &&
        (view.density || view.highlightChart >= 0 || materials)) {
        // One colour per texel, made only where the fill can differ between texels; left empty, it
        // tells the steps below to use plain kFill. Its rows run from the bottom like the page's,
        // unlike those of `keys`. The highlights are painted after the heat map and so replace it.
        fill.assign(texels, kFill);
        if (view.density) {
            PaintTriangles(
                page, [](const PageTriangle&) { return true; },
                [&](std::size_t t, const PageTriangle& triangle) {
                    fill[t] = HeatIndex(triangle.unitDensity, median);
                    // The index comes from the triangle's address, which works because
                    // PaintTriangles passes a reference into page.triangles; a copy would break
                    // it.
                    covers[static_cast<std::size_t>(&triangle - page.triangles.data())] = 1;
                });
        }
        if (view.highlightChart >= 0) {
            const auto chart = static_cast<std::uint64_t>(view.highlightChart);
            PaintTriangles(
                page, [&](const PageTriangle& triangle) { return triangle.chart == chart; },
                [&](std::size_t t, const PageTriangle&) { fill[t] = kHighlight; });
        }
        if (materials) {
            PaintTriangles(
                page,
                [&](const PageTriangle& triangle) {
                    return triangle.material == view.highlightMaterialA ||
                           triangle.material == view.highlightMaterialB;
                },
                [&](std::size_t t, const PageTriangle&) { fill[t] = kHighlight; });
        }
    }
    // Each key's colour. Edges show over overlaps; bleeding, at a chart's rim where its edges
    // run, shows over edges.
    std::array<std::uint8_t, 16> colourOf{};
    // The 16 entries are all the combinations of the three state bits and kEdgeKey. With
    // everything shown, key 9 (covered once, edge) gives kEdgeOverFill, 10 (overlapped, edge)
    // kEdgeOverOverlap and 13 (covered once, bleeding, edge) kBleed. An overlap hidden by the view
    // counts as merely covered, so key 2 then gets the fill.
    for (std::uint8_t key = 0; key < colourOf.size(); ++key) {
        const bool covered = (key & (kCoveredOnce | kOverlapped)) != 0;
        const bool overlapped = view.overlap && (key & kOverlapped) != 0;
        const bool bleeding = view.bleed && (key & kBleeding) != 0;
        const bool edge = (key & kEdgeKey) != 0;
        // kFromFill is a placeholder that the next pass swaps for the texel's own fill colour. It
        // arises only when `fill` is not empty, so the shorter loop there never meets it.
        const PictureColour shown = !covered || !view.fill ? kBackground
                                    : fill.empty()         ? kFill
                                                           : kFromFill;
        colourOf[key] = bleeding && !overlapped ? kBleed
                        : edge                  ? (overlapped ? kEdgeOverOverlap
                                                   : covered  ? kEdgeOverFill
                                                              : kEdge)
                        : overlapped            ? kOverlap
                                                : shown;
    }
    forEachRow([&](std::size_t row, std::size_t pageRow) {
        // Keys turn into colours in place, so this pass can run only once over a picture.
        std::uint8_t* line = keys + row * stride;
        if (fill.empty()) {
            for (std::size_t c = 0; c < width; ++c) line[c] = colourOf[line[c] & 15];
            return;
        }
        const std::uint8_t* fillRow = fill.data() + pageRow * width;
        for (std::size_t c = 0; c < width; ++c) {
            const std::uint8_t colour = colourOf[line[c] & 15];
            line[c] = colour == kFromFill ? fillRow[c] : colour;
        }
    });
    // Comes after the colours, and before the thin surfaces and exits, which may paint over the
    // border.
    if (!layout.frame) DrawBorderFrame(keys, stride, size);
    const PagePlace place{&picture, layout.pageLeft, layout.pageTop, size};
    if (view.density && view.fill) {
        // Surfaces too thin to cover a texel centre show their colour along their edges.
        std::vector<PixelPoint> ignored;
        for (std::size_t t = 0; t < page.triangles.size(); ++t) {
            const PageTriangle& triangle = page.triangles[t];
            // `covers` holds the triangles the heat map painted above; those have shown their
            // colour already.
            if (covers[t] || triangle.zeroArea || !triangle.hasLines || !Finite(triangle)) continue;
            const std::uint8_t colour = HeatIndex(triangle.unitDensity, median);
            // A plain fill colour says nothing about density, so the edges keep the colour they
            // have.
            if (colour == kFill) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                MarkSegment(
                    triangle.corners[k], triangle.corners[(k + 1) % 3], size,
                    [&](std::int64_t x, std::int64_t y) {
                        // Written as a colour, not or-ed as a bit, since the keys are gone by now.
                        // The exits go to a list of their own because the edge pass has already
                        // collected them.
                        keys[static_cast<std::size_t>(size - 1 - y) * stride +
                             static_cast<std::size_t>(x)] = colour;
                    },
                    ignored);
            }
        }
    }
    DrawExits(picture, layout, size, exits);
    DrawRings(rings, marks, place, layout.scale, view.density ? kDensityRing : kRing);
    // The first test keeps the note off a page without triangles, where both counts are 0.
    if (page.stats.triangles > 0 && page.stats.noUvTriangles == page.stats.triangles) {
        const std::string_view note = "no texture coordinates";
        // A page of 1024 starts at scale 4 and goes down until the text leaves 4 texels free.
        // Scale 1 is used even if the text is still too wide.
        int noteScale = std::max(1, size / 256);
        while (noteScale > 1 && TextWidth(note, noteScale) > size - 4) --noteScale;
        DrawText(picture, layout.pageLeft + (size - TextWidth(note, noteScale)) / 2,
                 layout.pageTop + (size - kGlyphHeight * noteScale) / 2, note, noteScale, kText);
    }
    if (view.legend) DrawLegend(page, view, rings, layout.legendTop, picture);
}

// The picture ends at legendTop even when the view has a legend, but its width allows for one. It
// therefore matches the width of DrawLegendStrip's picture for the same size and view.
void DrawBlankPage(int size, const UvPictureView& view, IndexedImage& picture) {
    const PictureLayout layout = LayoutOf(size, view, {});
    std::uint8_t* page = ClearedPicture(layout, layout.legendTop, picture);
    const auto stride = static_cast<std::size_t>(picture.width);
    for (int row = 0; row < size; ++row) {
        std::memset(page + static_cast<std::size_t>(row) * stride, kBackground,
                    static_cast<std::size_t>(size));
    }
    DrawFrame(picture, layout, size);
    if (!layout.frame) DrawBorderFrame(page, stride, size);
}

// Draws the legend by itself, starting at row 0 and without rings. Its height is 0 when the view
// has no legend.
void DrawLegendStrip(const PageState& page, const UvPictureView& view, IndexedImage& picture) {
    const PictureLayout layout = LayoutOf(page.size, view, {});
    picture.width = layout.width;
    picture.height = layout.height - layout.legendTop;
    picture.palette = PicturePalette();
    // Unlike ClearedPicture this does not reset the bytes of a reused picture, so DrawLegend has
    // to paint the whole strip.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    DrawLegend(page, view, {}, 0, picture);
}

// Starts with fresh buffers each time; to draw many pages, DrawPicture with kept buffers saves the
// allocations.
IndexedImage Picture(const PageState& page, const UvPictureView& view, int threads) {
    IndexedImage picture;
    PictureBuffers buffers;
    DrawPicture(page, view, threads, picture, buffers);
    return picture;
}

}  // namespace quarvel::uvlayout
