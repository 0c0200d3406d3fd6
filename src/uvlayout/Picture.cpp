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

#include "platform/ForEachIndex.h"
#include "text/Names.h"
#include "text/Numbers.h"
#include "uvlayout/PictureText.h"

namespace quarvel::uvlayout {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kBackground{34, 38, 46, 255};
constexpr Rgba kFill{70, 128, 186, 255};  // the fill colour at 55 % over the background
constexpr Rgba kHighlight{150, 220, 120, 255};
constexpr Rgba kEdge{182, 214, 240, 255};
constexpr Rgba kEdgeOverFill{196, 226, 250, 255};
constexpr Rgba kEdgeOverOverlap{255, 200, 200, 255};
constexpr Rgba kOverlap{235, 28, 36, 255};
constexpr Rgba kBleed{245, 150, 20, 255};
constexpr Rgba kFrame{150, 150, 150, 255};
constexpr Rgba kRing{255, 225, 40, 255};
constexpr Rgba kOffPage{230, 80, 230, 255};
constexpr Rgba kText{235, 235, 235, 255};
constexpr Rgba kLegendBackground{20, 22, 27, 255};

struct PixelPoint {
    std::int64_t x, y;  // page texels, row 0 at the bottom
};

// Marks the texels a segment between two page points passes, clipped to the page, and keeps
// where a clipped segment leaves the page.
void MarkSegment(const TexCoord& from, const TexCoord& to, int size,
                 std::vector<std::uint8_t>& marks, std::vector<PixelPoint>& exits) {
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
        exits.push_back({std::clamp<std::int64_t>(std::llround(x), 0, size - 1),
                         std::clamp<std::int64_t>(std::llround(y), 0, size - 1)});
    };
    if (t0 > 0) exit(cx0, cy0);
    if (t1 < 1) exit(cx1, cy1);
    // The segment lies within the page now, so it has at most about 2 x size steps.
    const auto steps =
        static_cast<std::int64_t>(std::ceil(std::max(std::abs(cx1 - cx0), std::abs(cy1 - cy0))));
    const std::int64_t last = size - 1;
    for (std::int64_t s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : double(s) / double(steps);
        const auto x = std::clamp<std::int64_t>(std::llround(cx0 + t * (cx1 - cx0)), 0, last);
        const auto y = std::clamp<std::int64_t>(std::llround(cy0 + t * (cy1 - cy0)), 0, last);
        marks[static_cast<std::size_t>(y * size + x)] = 1;
    }
}

// Purple through teal to yellow, away from the overlap's red: density a quarter of the
// page's median to four times it, on a log scale.
Rgba HeatColour(float density, double median) {
    if (!(density > 0) || !(median > 0)) return kFill;
    const double t = std::clamp((std::log2(density / median) + 2.0) / 4.0, 0.0, 1.0);
    const auto mix = [](double a, double b, double f) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
    };
    if (t < 0.5) {
        const double f = t * 2;
        return {mix(68, 33, f), mix(1, 145, f), mix(84, 140, f), 255};
    }
    const double f = (t - 0.5) * 2;
    return {mix(33, 253, f), mix(145, 231, f), mix(140, 37, f), 255};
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

void Put(RgbaImage& picture, std::int64_t x, std::int64_t y, const Rgba& colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    std::memcpy(picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4,
                colour.data(), 4);
}

void DrawRing(RgbaImage& picture, int size, double cx, double cy, double radius, int thickness) {
    // The picture's rows run from the top.
    const auto steps = static_cast<int>(std::ceil(4 * 3.14159265358979 * radius));
    for (int k = 0; k < steps; ++k) {
        const double angle = 2 * 3.14159265358979 * k / steps;
        for (int d = 0; d < thickness; ++d) {
            const double r = radius + d;
            Put(picture, std::llround(cx + r * std::cos(angle)),
                size - 1 - std::llround(cy + r * std::sin(angle)), kRing);
        }
    }
}

// A ring around every small cluster of marked texels (touching in rows, columns or corners),
// at least `least` pixels across, so that a cluster of one texel shows at any size; a cluster
// a sixteenth of the page wide shows without one. The clusters are joined from each row's runs
// of marked texels, so that the cost is per run, not per texel.
void RingClusters(const std::vector<char>& marked, int size, int least, int thickness,
                  RgbaImage& picture) {
    struct Run {
        std::int64_t row, first, last;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> rowStart;
    const auto width = static_cast<std::size_t>(size);
    for (std::int64_t row = 0; row < size; ++row) {
        rowStart.push_back(runs.size());
        const char* line = marked.data() + static_cast<std::size_t>(row) * width;
        for (std::int64_t c = 0; c < size;) {
            if (!line[c]) {
                ++c;
                continue;
            }
            const std::int64_t first = c;
            while (c < size && line[c]) ++c;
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
void DrawLegend(const PageState& page, int top, int scale, RgbaImage& picture) {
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

}  // namespace

int LegendHeight(int size) {
    const int scale = std::max(1, size / 512);
    return 2 * (kGlyphHeight + 3) * scale + 3 * scale;
}

RgbaImage Picture(const PageState& page, const UvPictureView& view, int threads) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    const std::size_t texels = width * width;
    std::vector<std::uint8_t> edges(texels, 0);
    std::vector<PixelPoint> exits;
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, edges, exits);
        }
    }
    std::vector<Rgba> fill;
    if (view.fill && !page.texels.empty() && (view.density || view.highlightChart >= 0)) {
        fill.assign(texels, kFill);
        if (view.density) {
            const double median = page.stats.densityP50 / size;
            PaintTriangles(
                page, [](const PageTriangle&) { return true; },
                [&](std::size_t t, const PageTriangle& triangle) {
                    fill[t] = HeatColour(triangle.unitDensity, median);
                });
        }
        if (view.highlightChart >= 0) {
            const auto chart = static_cast<std::uint64_t>(view.highlightChart);
            PaintTriangles(
                page, [&](const PageTriangle& triangle) { return triangle.chart == chart; },
                [&](std::size_t t, const PageTriangle&) { fill[t] = kHighlight; });
        }
    }

    RgbaImage picture;
    picture.width = size;
    picture.height = size + (view.legend ? LegendHeight(size) : 0);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    // Bands of rows side by side: each pixel is its texel's alone.
    constexpr int kBandRows = 64;
    const auto bands = static_cast<std::size_t>((size + kBandRows - 1) / kBandRows);
    ForEachIndex(bands, threads, [&](std::size_t band) {
        const int first = static_cast<int>(band) * kBandRows;
        for (int row = first; row < std::min(size, first + kBandRows); ++row) {
            // The picture's top row is the page's highest row of texels.
            const auto pageRow = static_cast<std::size_t>(size - 1 - row);
            std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(row) * width * 4;
            for (int column = 0; column < size; ++column, out += 4) {
                const std::size_t texel = pageRow * width + static_cast<std::size_t>(column);
                const std::uint8_t state = page.texels.empty() ? 0 : page.texels[texel];
                const bool covered = (state & (kCoveredOnce | kOverlapped)) != 0;
                const bool overlapped = view.overlap && (state & kOverlapped) != 0;
                const bool bleeding = view.bleed && (state & kBleeding) != 0;
                const bool edge = edges[texel] != 0;
                const bool border =
                    row == 0 || column == 0 || row == size - 1 || column == size - 1;
                const Rgba shown = !covered || !view.fill ? kBackground
                                   : fill.empty()         ? kFill
                                                          : fill[texel];
                // Edges show over overlaps; bleeding, at a chart's rim where its edges run, shows
                // over edges.
                const Rgba& colour = border                    ? kFrame
                                     : bleeding && !overlapped ? kBleed
                                     : edge                    ? (overlapped ? kEdgeOverOverlap
                                                                  : covered  ? kEdgeOverFill
                                                                             : kEdge)
                                     : overlapped              ? kOverlap
                                                               : shown;
                std::memcpy(out, colour.data(), 4);
            }
        }
    });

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
        std::vector<char> marked(texels, 0);
        for (std::size_t t = 0; t < texels; ++t) {
            marked[t] = (view.overlap && (page.texels[t] & kOverlapped)) ||
                        (view.bleed && (page.texels[t] & kBleeding));
        }
        RingClusters(marked, size, std::max(4, size / 64), scale, picture);
    }
    if (page.stats.triangles > 0 && page.stats.noUvTriangles == page.stats.triangles) {
        const std::string_view note = "no texture coordinates";
        int noteScale = std::max(1, size / 256);
        while (noteScale > 1 && TextWidth(note, noteScale) > size - 4) --noteScale;
        DrawText(picture, (size - TextWidth(note, noteScale)) / 2,
                 (size - kGlyphHeight * noteScale) / 2, note, noteScale, kText);
    }
    if (view.legend) {
        for (int row = size; row < picture.height; ++row) {
            for (int column = 0; column < size; ++column)
                Put(picture, column, row, kLegendBackground);
        }
        DrawLegend(page, size, scale, picture);
    }
    return picture;
}

}  // namespace quarvel::uvlayout
