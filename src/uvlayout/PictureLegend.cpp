/*
 * Sizes and draws the text strip under a UV picture. LegendWidth and LegendHeight work out the
 * room from the page size and the ring list, and DrawLegend then writes its lines from the given
 * row down, one line height apart. Both sides share the scale, the line height and the line
 * counts, so a line added to the drawing must be counted in the height too. The picture's pixel
 * buffer must have its final size before DrawLegend runs, since that fills the buffer to its end.
 */
#include "uvlayout/PictureLegend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "image/PixelFont.h"
#include "text/Names.h"
#include "text/Numbers.h"
#include "uvlayout/PictureColours.h"

namespace quarvel::uvlayout {
namespace {

using image::DrawText;
using image::kGlyphAdvance;
using image::kGlyphHeight;
using image::kGlyphWidth;

// The characters of the legend's longest line.
constexpr int kColumns = 66;
// The lines before the rings': name and figures, overlap, bleed, density, the key, its note.
constexpr int kFixedLines = 6;

// The three blank rows between lines grow with the text.
int LineHeight(int scale) {
    return (kGlyphHeight + 3) * scale;
}

int NamedCount(const std::vector<Ring>& rings) {
    return static_cast<int>(std::min<std::size_t>(rings.size(), kNamedRings));
}

// A line cut to the legend's width.
std::string Fitted(std::string text) {
    if (text.size() > static_cast<std::size_t>(kColumns)) {
        // Leaves room for the three dots: a text of 70 characters becomes 63 and the dots, 66 in
        // all.
        text.resize(static_cast<std::size_t>(kColumns) - 3);
        text += "...";
    }
    return text;
}

std::string Texels(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " TEXEL" : " TEXELS");
}

// A key's entry: a swatch of the colour and its name; returns where the next one goes.
int DrawSwatch(IndexedImage& picture, int x, int y, int scale, std::uint8_t colour,
               std::string_view name) {
    // The swatch goes straight into the pixel buffer, so it is clipped here by hand; without that
    // a row too long would run on into the next one. One memset per row is enough because a pixel
    // is a single palette byte.
    for (int row = y; row < std::min(picture.height, y + kGlyphHeight * scale); ++row) {
        const int from = std::max(0, x), to = std::min(picture.width, x + kGlyphWidth * scale);
        if (from < to) {
            std::memset(
                picture.pixels.data() + static_cast<std::size_t>(row) * picture.width + from,
                colour, static_cast<std::size_t>(to - from));
        }
    }
    const int text = x + kGlyphAdvance * scale + scale;
    DrawText(picture, text, y, name, scale, kText);
    // Leaves two character cells free after the name.
    return text + image::TextWidth(name, scale) + 2 * kGlyphAdvance * scale;
}

}  // namespace

int LegendScale(int size) {
    // Whole steps keep the font on the pixel grid: a page of 1024 gives 2, one of 1023 gives 1,
    // and below 512, where the division gives 0, the scale is held at 1.
    return std::max(1, size / 512);
}

int LegendWidth(int size) {
    const int scale = LegendScale(size);
    // The 4 x scale is DrawLegend's left margin of 2 x scale and as much again on the right.
    return kColumns * kGlyphAdvance * scale + 4 * scale;
}

int LegendHeight(int size, const std::vector<Ring>& rings) {
    const int scale = LegendScale(size);
    const int extra = rings.size() > static_cast<std::size_t>(kNamedRings) ? 1 : 0;
    // Named rings take a line each, and those beyond kNamedRings share one. The 3 x scale covers
    // the 2 x scale that DrawLegend leaves above its first line, and a little below the last.
    return (kFixedLines + NamedCount(rings) + extra) * LineHeight(scale) + 3 * scale;
}

void DrawLegend(const PageState& page, const UvPictureView& view, const std::vector<Ring>& rings,
                int top, IndexedImage& picture) {
    std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(top) * picture.width,
              picture.pixels.end(), kLegendBackground);
    const UvLayoutStats& stats = page.stats;
    const int scale = LegendScale(page.size);
    const int left = 2 * scale, line = LineHeight(scale);
    int y = top + 2 * scale;
    const auto put = [&](const std::string& text) {
        DrawText(picture, left, y, Fitted(text), scale, kText);
        y += line;
    };
    put(LightmapGroupName(stats.lightmap) + "  R " + std::to_string(page.size) + " (" +
        std::to_string(page.size) + " X " + std::to_string(page.size) + " TEXELS)  USED " +
        FixedDecimals(stats.utilizationPercent, 1) + "%  " + std::to_string(stats.charts) +
        " CHARTS");
    put("OVERLAP " + Texels(stats.overlapTexels) + ", " +
        std::to_string(stats.overlappingTriangles) + " TRIANGLES; " +
        std::to_string(stats.areaOverlapTriangles) + " OVERLAP BY AREA");
    put("BLEED " + Texels(stats.bleedTexels) + " WITHIN " + Texels(page.reach) +
        " OF ANOTHER CHART (PADDING " + std::to_string(page.reach) + ")");
    put("DENSITY P5/P50/P95 " + FixedDecimals(stats.densityP5, 2) + "/" +
        FixedDecimals(stats.densityP50, 2) + "/" + FixedDecimals(stats.densityP95, 2) +
        " TEXELS PER UNIT");
    // The key is one line made of several pieces, so x moves from piece to piece and y stays put
    // until the line is finished.
    int x = left;
    if (view.density) {
        // The heat map's steps from a quarter of the median to four times it.
        const int bar = 24 * kGlyphAdvance * scale;
        DrawText(picture, x, y, "1/4", scale, kText);
        x += 4 * kGlyphAdvance * scale;
        for (int column = 0; column < bar; ++column) {
            // Integer division spreads the steps along the bar. Its last column, bar - 1, still
            // gives kHeatSteps - 1, so the index never passes the last heat colour.
            const auto step = static_cast<std::uint8_t>(kHeatFirst + column * kHeatSteps / bar);
            for (int row = y; row < std::min(picture.height, y + kGlyphHeight * scale); ++row) {
                if (x + column < picture.width)
                    picture.pixels[static_cast<std::size_t>(row) * picture.width + x + column] =
                        step;
            }
        }
        x += bar + scale;
        DrawText(picture, x, y, "4 X MEDIAN", scale, kText);
        x += 12 * kGlyphAdvance * scale;
    } else {
        x = DrawSwatch(picture, x, y, scale, kFill, "COVERED");
    }
    x = DrawSwatch(picture, x, y, scale, kOverlap, "OVERLAP");
    if (view.bleed) x = DrawSwatch(picture, x, y, scale, kBleed, "BLEED");
    DrawSwatch(picture, x, y, scale, view.density ? kDensityRing : kRing, "RING");
    y += line;
    put(view.density ? "THIN SURFACES: EDGES IN THEIR DENSITY COLOUR  OFF PAGE: MAGENTA"
                     : "OFF PAGE: MAGENTA ON THE FRAME  --OVERLAPS NAMES EVERY PAIR");
    // The number is the ring's place in the list plus one, the same that DrawRings puts beside it,
    // so both must be given the list in the same order.
    for (int n = 0; n < NamedCount(rings); ++n) {
        const Ring& ring = rings[static_cast<std::size_t>(n)];
        put(std::to_string(n + 1) + " " + ring.what + ": " + ring.materials);
    }
    if (rings.size() > static_cast<std::size_t>(kNamedRings)) {
        put("AND " + std::to_string(rings.size() - kNamedRings) + " MORE RINGS");
    }
}

}  // namespace quarvel::uvlayout
