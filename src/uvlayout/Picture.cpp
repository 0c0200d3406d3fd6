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
constexpr Rgba kEdge{182, 214, 240, 255};
constexpr Rgba kEdgeOverFill{196, 226, 250, 255};
constexpr Rgba kOverlap{235, 28, 36, 255};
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

}  // namespace

RgbaImage Picture(const Page& page, int size) {
    const auto texels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint8_t> edges(texels, 0);
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, edges);
        }
    }

    RgbaImage picture;
    picture.width = picture.height = size;
    picture.pixels.resize(texels * 4);
    for (int row = 0; row < size; ++row) {
        // The picture's top row is the page's highest row of texels.
        const auto pageRow = static_cast<std::size_t>(size - 1 - row);
        const auto width = static_cast<std::size_t>(size);
        std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int column = 0; column < size; ++column, out += 4) {
            const std::size_t texel = pageRow * width + static_cast<std::size_t>(column);
            const int covering = page.coverage.empty() ? 0 : page.coverage[texel];
            const bool edge = edges[texel] != 0;
            const bool border = row == 0 || column == 0 || row == size - 1 || column == size - 1;
            const Rgba& colour = border          ? kFrame
                                 : covering >= 2 ? kOverlap
                                 : edge          ? (covering == 1 ? kEdgeOverFill : kEdge)
                                 : covering == 1 ? kFill
                                                 : kBackground;
            std::memcpy(out, colour.data(), 4);
        }
    }
    return picture;
}

}  // namespace quarvel::uvlayout
