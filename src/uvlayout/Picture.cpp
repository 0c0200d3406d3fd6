#include "uvlayout/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Marks the texels a segment between two page points passes, clipped to the page.
void MarkSegment(const TexCoord& from, const TexCoord& to, int size,
                 std::vector<std::uint8_t>& marks) {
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

// Blue through green to red: density a quarter of the page's median to four times it, on a
// log scale.
Rgba HeatColour(float density, double median) {
    if (!(density > 0) || !(median > 0)) return kFill;
    const double t = std::clamp((std::log2(density / median) + 2.0) / 4.0, 0.0, 1.0);
    const auto mix = [](double a, double b, double f) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
    };
    if (t < 0.5) {
        const double f = t * 2;
        return {mix(40, 60, f), mix(80, 200, f), mix(220, 90, f), 255};
    }
    const double f = (t - 0.5) * 2;
    return {mix(60, 235, f), mix(200, 60, f), mix(90, 40, f), 255};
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

}  // namespace

RgbaImage Picture(const PageState& page, const UvPictureView& view) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    const std::size_t texels = width * width;
    std::vector<std::uint8_t> edges(texels, 0);
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, edges);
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
    picture.width = picture.height = size;
    picture.pixels.resize(texels * 4);
    for (int row = 0; row < size; ++row) {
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
            const bool border = row == 0 || column == 0 || row == size - 1 || column == size - 1;
            const Rgba shown = !covered || !view.fill ? kBackground
                               : fill.empty()         ? kFill
                                                      : fill[texel];
            const Rgba& colour = border       ? kFrame
                                 : edge       ? (overlapped ? kEdgeOverOverlap
                                                 : covered  ? kEdgeOverFill
                                                            : kEdge)
                                 : overlapped ? kOverlap
                                 : bleeding   ? kBleed
                                              : shown;
            std::memcpy(out, colour.data(), 4);
        }
    }
    return picture;
}

}  // namespace quarvel::uvlayout
