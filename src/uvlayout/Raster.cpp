#include "uvlayout/Raster.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "uvlayout/Exact.h"

namespace quarvel::uvlayout {
namespace {

// For a triangle none of whose corners is far.
Point Snap(const TexCoord& coord, int size) {
    const auto snap = [size](float value) {
        const double scaled = static_cast<double>(value) * size * kSubTexel;
        // Half away from zero; any rounding serves as long as equal values snap alike.
        return static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    };
    return {snap(coord.u), snap(coord.w)};
}

double Scaled(float value, int size) {
    return static_cast<double>(value) * size * kSubTexel;  // exact: 24 + 13 + 8 bits
}

bool Far(const PageTriangle& triangle, int size) {
    return std::any_of(triangle.corners.begin(), triangle.corners.end(), [size](const TexCoord& c) {
        return std::abs(Scaled(c.u, size)) > kSnapLimit || std::abs(Scaled(c.w, size)) > kSnapLimit;
    });
}

Point FarBits(double x, double y) {
    Point point;
    std::memcpy(&point.x, &x, sizeof x);
    std::memcpy(&point.y, &y, sizeof y);
    return point;
}

// The first texel whose centre lies at or above a coordinate, and the last at or below, kept
// within -1..size so that they fit.
std::int64_t FirstAtOrAbove(double coordinate, int size) {
    const double texel = std::ceil((coordinate - kSubTexel / 2) / kSubTexel);
    return static_cast<std::int64_t>(std::clamp(texel, -1.0, double(size)));
}
std::int64_t LastAtOrBelow(double coordinate, int size) {
    const double texel = std::floor((coordinate - kSubTexel / 2) / kSubTexel);
    return static_cast<std::int64_t>(std::clamp(texel, -1.0, double(size)));
}

std::optional<GridTriangle> FarOnGrid(const PageTriangle& triangle, int size) {
    std::array<FarPoint, 3> p;
    for (std::size_t k = 0; k < 3; ++k) {
        // Half away from zero, as near corners are; values this large are whole already.
        p[k] = {std::round(Scaled(triangle.corners[k].u, size)),
                std::round(Scaled(triangle.corners[k].w, size))};
    }
    const int area = CrossSign(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    if (area == 0) return std::nullopt;
    if (area < 0) std::swap(p[1], p[2]);
    const auto [minX, maxX] = std::minmax({p[0].x, p[1].x, p[2].x});
    const auto [minY, maxY] = std::minmax({p[0].y, p[1].y, p[2].y});
    const std::int64_t last = size - 1;
    const std::int64_t left = std::max<std::int64_t>(0, FirstAtOrAbove(minX, size));
    const std::int64_t right = std::min(last, LastAtOrBelow(maxX, size));
    const std::int64_t bottom = std::max<std::int64_t>(0, FirstAtOrAbove(minY, size));
    const std::int64_t top = std::min(last, LastAtOrBelow(maxY, size));
    if (left > right || bottom > top) return std::nullopt;
    GridTriangle grid{{FarBits(p[0].x, p[0].y), FarBits(p[1].x, p[1].y), FarBits(p[2].x, p[2].y)},
                      static_cast<std::int32_t>(left),
                      static_cast<std::int32_t>(right),
                      static_cast<std::int32_t>(bottom),
                      static_cast<std::int32_t>(top),
                      true};
    return grid;
}

// Whether the centre (cx, cy) lies on the inner side of the edge a to b of a counter-clockwise
// triangle, or on the edge where the top-left rule gives it to the triangle: a left edge
// (going down) or a top edge (horizontal, going left).
bool EdgeHolds(const FarPoint& a, const FarPoint& b, double cx, double cy) {
    const int side = CrossSign(a.x, a.y, b.x, b.y, cx, cy);
    if (side != 0) return side > 0;
    return b.y < a.y || (b.y == a.y && b.x < a.x);
}

// With holds(in) and not holds(out), the last column from `in` towards `out` where it holds.
template <typename Holds>
std::int64_t Boundary(std::int64_t in, std::int64_t out, const Holds& holds) {
    while (in - out > 1 || out - in > 1) {
        const std::int64_t mid = in + (out - in) / 2;
        (holds(mid) ? in : out) = mid;
    }
    return in;
}

}  // namespace

FarPoint FarCorner(const GridTriangle& triangle, std::size_t k) {
    FarPoint point;
    std::memcpy(&point.x, &triangle.corners[k].x, sizeof point.x);
    std::memcpy(&point.y, &triangle.corners[k].y, sizeof point.y);
    return point;
}

bool FarRowSpan(const GridTriangle& triangle, std::int64_t row, std::int64_t& low,
                std::int64_t& high) {
    const double cy = double(row * kSubTexel + kSubTexel / 2);
    const auto centre = [](std::int64_t column) {
        return double(column * kSubTexel + kSubTexel / 2);
    };
    low = triangle.left;
    high = triangle.right;
    for (std::size_t k = 0; k < 3 && low <= high; ++k) {
        const FarPoint a = FarCorner(triangle, k);
        const FarPoint b = FarCorner(triangle, (k + 1) % 3);
        const auto holds = [&](std::int64_t column) { return EdgeHolds(a, b, centre(column), cy); };
        if (b.y == a.y) {
            // Along a row the edge's side does not change.
            if (!holds(low)) return false;
            continue;
        }
        // Going up, the inner side is to the left: the columns up to a last one; going down,
        // from a first one.
        const bool up = b.y > a.y;
        const std::int64_t inner = up ? low : high;
        const std::int64_t outer = up ? high : low;
        if (!holds(inner)) return false;
        if (!holds(outer)) (up ? high : low) = Boundary(inner, outer, holds);
    }
    return low <= high;
}

bool Finite(const PageTriangle& triangle) {
    return std::all_of(triangle.corners.begin(), triangle.corners.end(),
                       [](const TexCoord& c) { return std::isfinite(c.u) && std::isfinite(c.w); });
}

std::optional<GridTriangle> OnGrid(const PageTriangle& triangle, int size) {
    // Zero area is decided on the corners as they are: the snap must not give it some.
    if (!triangle.hasLines || triangle.zeroArea || !Finite(triangle)) return std::nullopt;
    if (Far(triangle, size)) return FarOnGrid(triangle, size);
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
