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
#include "uvlayout/HeatColour.h"

namespace quarvel::uvlayout {
namespace {

using image::DrawText;
using image::kGlyphHeight;
using image::TextWidth;

// The palette's places: the flat colours, then the density heat map's steps.
enum PictureColour : std::uint8_t {
    kBackground,
    kFill,  // the fill colour at 55 % over the background
    kHighlight,
    kEdge,
    kEdgeOverFill,
    kEdgeOverOverlap,
    kOverlap,
    kBleed,
    kFrame,
    kRing,
    kOffPage,
    kText,
    kLegendBackground,
    kHeatFirst,
    kFromFill = 0xFF  // not a colour: the key shows the texel's fill
};
constexpr int kHeatSteps = kUvHeatSteps;
constexpr std::array<Rgba, kHeatFirst> kFlatColours{{{34, 38, 46, 255},
                                                     kUvFillColour,
                                                     {150, 220, 120, 255},
                                                     {182, 214, 240, 255},
                                                     {196, 226, 250, 255},
                                                     {255, 200, 200, 255},
                                                     {235, 28, 36, 255},
                                                     {245, 150, 20, 255},
                                                     {150, 150, 150, 255},
                                                     {255, 225, 40, 255},
                                                     {230, 80, 230, 255},
                                                     {235, 235, 235, 255},
                                                     {20, 22, 27, 255}}};

// A texel's key while the page is drawn: its state bits and whether an edge runs through it.
constexpr std::uint8_t kEdgeKey = 8;

// std::llround, which is a library call, inline for the picture's coordinates.
std::int64_t Round(double x) {
    const double magnitude = std::abs(x);
    if (!(magnitude < 0x1p62)) return std::llround(x);
    auto whole = static_cast<std::int64_t>(magnitude);  // exact, and so is what is left
    if (magnitude - static_cast<double>(whole) >= 0.5) ++whole;
    return x < 0 ? -whole : whole;
}

// Marks the texels a segment between two page points passes, clipped to the page, and keeps
// where a clipped segment leaves the page.
void MarkSegment(const TexCoord& from, const TexCoord& to, int size, std::uint8_t* keys,
                 std::vector<PixelPoint>& exits) {
    double x0 = double(from.u) * size - 0.5, y0 = double(from.w) * size - 0.5;
    double x1 = double(to.u) * size - 0.5, y1 = double(to.w) * size - 0.5;
    // Liang-Barsky clipping against the texel centres' square, widened by half a texel.
    const double low = -0.5, high = size - 0.5;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{x0 - low, high - x0, y0 - low, high - y0};
    for (std::size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return;
    }
    const double cx0 = x0 + t0 * dx, cy0 = y0 + t0 * dy;
    const double cx1 = x0 + t1 * dx, cy1 = y0 + t1 * dy;
    const auto exit = [&](double x, double y) {
        exits.push_back({std::clamp<std::int64_t>(Round(x), 0, size - 1),
                         std::clamp<std::int64_t>(Round(y), 0, size - 1)});
    };
    if (t0 > 0) exit(cx0, cy0);
    if (t1 < 1) exit(cx1, cy1);
    // The segment lies within the page now, so it has at most about 2 x size steps.
    const auto steps =
        static_cast<std::int64_t>(std::ceil(std::max(std::abs(cx1 - cx0), std::abs(cy1 - cy0))));
    const std::int64_t last = size - 1;
    for (std::int64_t s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : double(s) / double(steps);
        const auto x = std::clamp<std::int64_t>(Round(cx0 + t * (cx1 - cx0)), 0, last);
        const auto y = std::clamp<std::int64_t>(Round(cy0 + t * (cy1 - cy0)), 0, last);
        keys[static_cast<std::size_t>((last - y) * size + x)] |= kEdgeKey;
    }
}

// The heat map's step of a density: a quarter of the page's median to four times it, on a log
// scale.
std::uint8_t HeatIndex(float density, double median) {
    const int step = UvHeatStep(density, median);
    return step < 0 ? std::uint8_t{kFill} : static_cast<std::uint8_t>(kHeatFirst + step);
}

// Paints every texel centre the grid triangles cover that `want` accepts with paint(texel,
// triangle), one triangle after another.
template <typename Want, typename Paint>
void PaintTriangles(const PageState& page, Want want, Paint paint) {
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

void Put(IndexedImage& picture, std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                   static_cast<std::size_t>(x)] = colour;
}

void DrawRing(IndexedImage& picture, int size, double cx, double cy, double radius, int thickness) {
    // The picture's rows run from the top.
    const auto steps = static_cast<int>(std::ceil(4 * 3.14159265358979 * radius));
    for (int k = 0; k < steps; ++k) {
        const double angle = 2 * 3.14159265358979 * k / steps;
        for (int d = 0; d < thickness; ++d) {
            const double r = radius + d;
            Put(picture, Round(cx + r * std::cos(angle)),
                size - 1 - Round(cy + r * std::sin(angle)), kRing);
        }
    }
}

// A ring around every small cluster of marked texels (touching in rows, columns or corners),
// at least `least` pixels across, so that a cluster of one texel shows at any size; a cluster
// a sixteenth of the page wide shows without one. The clusters are joined from each row's runs
// of marked texels, so that the cost is per run, not per texel.
void RingClusters(const std::vector<std::uint8_t>& texels, std::uint8_t mask, int size, int least,
                  int thickness, IndexedImage& picture) {
    struct Run {
        std::int64_t row, first, last;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> rowStart;
    const auto width = static_cast<std::size_t>(size);
    for (std::int64_t row = 0; row < size; ++row) {
        rowStart.push_back(runs.size());
        const std::uint8_t* line = texels.data() + static_cast<std::size_t>(row) * width;
        for (std::int64_t c = 0; c < size;) {
            if (!(line[c] & mask)) {
                ++c;
                continue;
            }
            const std::int64_t first = c;
            while (c < size && (line[c] & mask)) ++c;
            runs.push_back({row, first, c - 1});
        }
    }
    rowStart.push_back(runs.size());
    std::vector<std::size_t> parent(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) parent[k] = k;
    const auto find = [&parent](std::size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    for (std::size_t row = 1; row < width; ++row) {
        std::size_t above = rowStart[row - 1];
        for (std::size_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
            // Runs of the row below that touch this one, corners included.
            while (above < rowStart[row] && runs[above].last + 1 < runs[k].first) ++above;
            for (std::size_t j = above; j < rowStart[row] && runs[j].first <= runs[k].last + 1;
                 ++j) {
                parent[find(j)] = find(k);
            }
        }
    }
    struct Box {
        std::int64_t left, right, bottom, top;
    };
    std::vector<Box> boxes(runs.size(), Box{size, -1, size, -1});
    for (std::size_t k = 0; k < runs.size(); ++k) {
        Box& box = boxes[find(k)];
        box.left = std::min(box.left, runs[k].first);
        box.right = std::max(box.right, runs[k].last);
        box.bottom = std::min(box.bottom, runs[k].row);
        box.top = std::max(box.top, runs[k].row);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (find(k) != k) continue;
        const Box& box = boxes[k];
        if (std::max(box.right - box.left, box.top - box.bottom) + 1 > size / 16) continue;
        const double radius = std::max<double>(
            least,
            std::hypot(box.right - box.left + 1, box.top - box.bottom + 1) / 2.0 + thickness + 1);
        DrawRing(picture, size, (box.left + box.right) / 2.0, (box.bottom + box.top) / 2.0, radius,
                 thickness);
    }
}

// The strip below the page: its name, the size and the key figures in two lines.
void DrawLegend(const PageState& page, int top, int scale, IndexedImage& picture) {
    const UvLayoutStats& stats = page.stats;
    const std::string first =
        LightmapGroupName(stats.lightmap) + "  R " + std::to_string(page.size) + "  used " +
        FixedDecimals(stats.utilizationPercent, 1) + "%  charts " + std::to_string(stats.charts);
    const std::string second =
        "overlap " + std::to_string(stats.overlapTexels) + "  bleed " +
        std::to_string(stats.bleedTexels) + "  density " + FixedDecimals(stats.densityP5, 2) + "/" +
        FixedDecimals(stats.densityP50, 2) + "/" + FixedDecimals(stats.densityP95, 2);
    const int line = (kGlyphHeight + 3) * scale;
    DrawText(picture, 2 * scale, top + 2 * scale, first, scale, kText);
    DrawText(picture, 2 * scale, top + 2 * scale + line, second, scale, kText);
}

// The grey frame on the page's border texels.
void DrawFrame(IndexedImage& picture, int size) {
    const auto width = static_cast<std::size_t>(size);
    std::memset(picture.pixels.data(), kFrame, width);
    std::memset(picture.pixels.data() + (width - 1) * width, kFrame, width);
    for (std::size_t row = 0; row < width; ++row) {
        picture.pixels[row * width] = kFrame;
        picture.pixels[row * width + width - 1] = kFrame;
    }
}

}  // namespace

int LegendHeight(int size) {
    const int scale = std::max(1, size / 512);
    return 2 * (kGlyphHeight + 3) * scale + 3 * scale;
}

std::vector<Rgba> PicturePalette() {
    std::vector<Rgba> palette(kFlatColours.begin(), kFlatColours.end());
    for (int step = 0; step < kHeatSteps; ++step) {
        palette.push_back(UvHeatStepColour(step));
    }
    return palette;
}

bool IsBlank(const PageState& page) {
    return page.triangles.empty() && page.texels.empty();
}

void DrawPicture(const PageState& page, const UvPictureView& view, int threads,
                 IndexedImage& picture, PictureBuffers& buffers) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    const std::size_t texels = width * width;
    picture.width = size;
    picture.height = size + (view.legend ? LegendHeight(size) : 0);
    picture.palette = PicturePalette();
    picture.pixels.resize(width * static_cast<std::size_t>(picture.height));
    std::uint8_t* keys = picture.pixels.data();

    // Each texel's key first, the picture's top row being the page's highest row of texels;
    // the edges are marked into them, and then the keys turn into colours. Bands of rows side
    // by side: each pixel is its texel's alone.
    constexpr int kBandRows = 64;
    const auto bands = static_cast<std::size_t>((size + kBandRows - 1) / kBandRows);
    const auto forEachRow = [&](const auto& job) {
        ForEachIndex(bands, threads, [&](std::size_t band) {
            const int first = static_cast<int>(band) * kBandRows;
            for (int row = first; row < std::min(size, first + kBandRows); ++row) {
                job(static_cast<std::size_t>(row), static_cast<std::size_t>(size - 1 - row));
            }
        });
    };
    if (page.texels.empty()) {
        std::memset(keys, 0, texels);
    } else {
        forEachRow([&](std::size_t row, std::size_t pageRow) {
            std::memcpy(keys + row * width, page.texels.data() + pageRow * width, width);
        });
    }
    std::vector<PixelPoint>& exits = buffers.exits;
    exits.clear();
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, keys, exits);
        }
    }
    std::vector<std::uint8_t>& fill = buffers.fill;
    fill.clear();
    const bool materials = view.highlightMaterialA >= 0 || view.highlightMaterialB >= 0;
    if (view.fill && !page.texels.empty() &&
        (view.density || view.highlightChart >= 0 || materials)) {
        fill.assign(texels, kFill);
        if (view.density) {
            const double median = page.stats.densityP50 / size;
            PaintTriangles(
                page, [](const PageTriangle&) { return true; },
                [&](std::size_t t, const PageTriangle& triangle) {
                    fill[t] = HeatIndex(triangle.unitDensity, median);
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
    for (std::uint8_t key = 0; key < colourOf.size(); ++key) {
        const bool covered = (key & (kCoveredOnce | kOverlapped)) != 0;
        const bool overlapped = view.overlap && (key & kOverlapped) != 0;
        const bool bleeding = view.bleed && (key & kBleeding) != 0;
        const bool edge = (key & kEdgeKey) != 0;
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
        std::uint8_t* line = keys + row * width;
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
    DrawFrame(picture, size);

    // Marks over the page: where edges leave it, rings around the overlaps and bleeding, and
    // a note when no triangle has texture coordinates.
    const int scale = std::max(1, size / 512);
    const std::int64_t mark = std::max(1, size / 128);
    for (const PixelPoint& exit : exits) {
        for (std::int64_t dy = -mark; dy <= mark; ++dy) {
            for (std::int64_t dx = -mark; dx <= mark; ++dx) {
                Put(picture, exit.x + dx, size - 1 - (exit.y + dy), kOffPage);
            }
        }
    }
    if (!page.texels.empty() && (view.overlap || view.bleed)) {
        const auto mask = static_cast<std::uint8_t>((view.overlap ? kOverlapped : 0) |
                                                    (view.bleed ? kBleeding : 0));
        RingClusters(page.texels, mask, size, std::max(4, size / 64), scale, picture);
    }
    if (page.stats.triangles > 0 && page.stats.noUvTriangles == page.stats.triangles) {
        const std::string_view note = "no texture coordinates";
        int noteScale = std::max(1, size / 256);
        while (noteScale > 1 && TextWidth(note, noteScale) > size - 4) --noteScale;
        DrawText(picture, (size - TextWidth(note, noteScale)) / 2,
                 (size - kGlyphHeight * noteScale) / 2, note, noteScale, kText);
    }
    if (view.legend) DrawLegendStrip(page, size, picture);
}

void DrawBlankPage(int size, IndexedImage& picture) {
    const auto width = static_cast<std::size_t>(size);
    picture.width = size;
    picture.height = size;
    picture.palette = PicturePalette();
    picture.pixels.assign(width * width, kBackground);
    DrawFrame(picture, size);
}

void DrawLegendStrip(const PageState& page, int top, IndexedImage& picture) {
    std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(top) * picture.width,
              picture.pixels.end(), kLegendBackground);
    DrawLegend(page, top, std::max(1, page.size / 512), picture);
}

IndexedImage Picture(const PageState& page, const UvPictureView& view, int threads) {
    IndexedImage picture;
    PictureBuffers buffers;
    DrawPicture(page, view, threads, picture, buffers);
    return picture;
}

}  // namespace quarvel::uvlayout
