#include "uvlayout/Raster.h"

#include <cmath>
#include <utility>

namespace quarvel::uvlayout {
namespace {

Point Snap(const TexCoord& coord, int size) {
    const auto snap = [size](float value) {
        const double scaled = static_cast<double>(value) * size * kSubTexel;
        const double clamped = std::clamp(scaled, -kSnapLimit, kSnapLimit);
        // Half away from zero; any rounding serves as long as equal values snap alike.
        return static_cast<std::int64_t>(clamped + (clamped < 0 ? -0.5 : 0.5));
    };
    return {snap(coord.u), snap(coord.w)};
}

}  // namespace

bool Finite(const PageTriangle& triangle) {
    return std::all_of(triangle.corners.begin(), triangle.corners.end(),
                       [](const TexCoord& c) { return std::isfinite(c.u) && std::isfinite(c.w); });
}

std::optional<GridTriangle> OnGrid(const PageTriangle& triangle, int size) {
    if (!triangle.hasLines || !Finite(triangle)) return std::nullopt;
    Point p0 = Snap(triangle.corners[0], size);
    Point p1 = Snap(triangle.corners[1], size);
    Point p2 = Snap(triangle.corners[2], size);
    const std::int64_t area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0) return std::nullopt;
    if (area < 0) std::swap(p1, p2);
    const std::int64_t last = size - 1;
    const std::int64_t left =
        std::max<std::int64_t>(0, FirstTexelAtOrAbove(std::min({p0.x, p1.x, p2.x})));
    const std::int64_t right = std::min(last, LastTexelAtOrBelow(std::max({p0.x, p1.x, p2.x})));
    const std::int64_t bottom =
        std::max<std::int64_t>(0, FirstTexelAtOrAbove(std::min({p0.y, p1.y, p2.y})));
    const std::int64_t top = std::min(last, LastTexelAtOrBelow(std::max({p0.y, p1.y, p2.y})));
    if (left > right || bottom > top) return std::nullopt;
    // Within the page, so each fits 32 bits.
    return GridTriangle{{p0, p1, p2},
                        static_cast<std::int32_t>(left),
                        static_cast<std::int32_t>(right),
                        static_cast<std::int32_t>(bottom),
                        static_cast<std::int32_t>(top)};
}

}  // namespace quarvel::uvlayout
