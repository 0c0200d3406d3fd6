#pragma once

// The texels that the lines of a UV picture pass: triangles' edges, clipped to the page.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {

struct PixelPoint {
    std::int64_t x, y;  // page texels, row 0 at the bottom
};

// std::llround, which is a library call, inline for the picture's coordinates.
inline std::int64_t Round(double x) {
    const double magnitude = std::abs(x);
    if (!(magnitude < 0x1p62)) return std::llround(x);
    auto whole = static_cast<std::int64_t>(magnitude);  // exact, and so is what is left
    if (magnitude - static_cast<double>(whole) >= 0.5) ++whole;
    return x < 0 ? -whole : whole;
}

// Marks the texels a segment between two page points passes, clipped to the page, and keeps
// where a clipped segment leaves the page.
// `put(x, y)` for each texel (row 0 at the bottom).
template <typename Put>
void MarkSegment(const TexCoord& from, const TexCoord& to, int size, const Put& put,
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
        put(x, y);
    }
}

}  // namespace quarvel::uvlayout
