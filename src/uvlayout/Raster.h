#pragma once

// Rasterising on the texel grid. Coordinates are snapped to 1/256 of a texel so that the edge
// functions are exact integers: two triangles that share an edge then see the same edge, and
// the top-left rule gives each texel centre on it to exactly one of them. A triangle with a
// corner far off the page (beyond 2^29 / 256 texels) keeps its snapped corners exactly, as
// binary64 integers, and its edges are tested at each row's ends with exact signs, so that it
// covers what the same rule gives; its cost per row is a few dozen such tests.
//
// What runs per row (the edge steps and the walk over a triangle's rows) is inline here, so
// that it is compiled into each caller's loop.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "uvlayout/PageTriangle.h"

namespace quarvel::uvlayout {

inline constexpr int kSubTexelBits = 8;
inline constexpr std::int64_t kSubTexel = std::int64_t{1} << kSubTexelBits;
// Snapped coordinates stay within this, so differences fit 31 bits and edge values 63.
inline constexpr double kSnapLimit = double(std::int64_t{1} << 29);

struct Point {
    std::int64_t x;
    std::int64_t y;
};

// Whether every corner has finite coordinates.
bool Finite(const PageTriangle& triangle);

constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {  // divisor > 0
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Texel i's centre lies at i * kSubTexel + kSubTexel / 2.
inline std::int64_t FirstTexelAtOrAbove(std::int64_t coordinate) {
    return -FloorDiv(kSubTexel / 2 - coordinate, kSubTexel);
}

inline std::int64_t LastTexelAtOrBelow(std::int64_t coordinate) {
    return FloorDiv(coordinate - kSubTexel / 2, kSubTexel);
}

// floor(value / divisor) for a value that grows by a fixed step each row, kept without a
// division per row.
struct SteppedQuotient {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;  // 0 <= remainder < divisor
    std::int64_t divisor = 1;
    std::int64_t quotientStep = 0;
    std::int64_t remainderStep = 0;

    constexpr SteppedQuotient(std::int64_t value, std::int64_t step, std::int64_t by)
        : quotient(FloorDiv(value, by)),
          remainder(value - quotient * by),
          divisor(by),
          quotientStep(FloorDiv(step, by)),
          remainderStep(step - quotientStep * by) {}
    void Step() {
        // Without a branch: the carry comes about as often as not.
        remainder += remainderStep;
        const std::int64_t carry = remainder >= divisor;
        quotient += quotientStep + carry;
        remainder -= carry * divisor;
    }
};

// An edge from a to b of a counter-clockwise triangle has the value dx (cy - a.y) - dy (cx - a.x)
// at the centre (cx, cy), positive inside. A centre on the edge belongs to the triangle only for
// a left edge (going down) or a top edge (horizontal, going left), so two triangles sharing an
// edge never both take it. Per row a sloped edge bounds the columns from one side: from above
// when it goes up, from below when it goes down. A horizontal edge bounds the rows instead.
struct EdgeBounds {
    // Column bounds: the last column is the least of the upper quotients, the first the
    // greatest of the negated lower ones. A slot no edge uses never bounds.
    std::array<SteppedQuotient, 2> upper{kUnbounded, kUnbounded};
    std::array<SteppedQuotient, 2> lower{kUnbounded, kUnbounded};
    std::size_t uppers = 0;
    std::size_t lowers = 0;
    std::int64_t firstRow = 0;

    static constexpr SteppedQuotient kUnbounded{std::int64_t{1} << 40, 0, 1};

    // The bounds from row `from` on, for a triangle whose texel rows begin at `bottom`.
    EdgeBounds(const std::array<Point, 3>& corners, std::int64_t bottom, std::int64_t from) {
        firstRow = std::max(from, bottom);
        for (std::size_t k = 0; k < 3; ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % 3];
            // A horizontal edge going right is the bottom edge, and a row of centres lying on
            // it is left out; one going left is the top edge and keeps its row.
            if (b.y == a.y && b.x > a.x && LastTexelAtOrBelow(a.y) == bottom &&
                FirstTexelAtOrAbove(a.y) == bottom) {
                firstRow = std::max(firstRow, bottom + 1);
            }
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % 3];
            const std::int64_t dx = b.x - a.x;
            const std::int64_t dy = b.y - a.y;
            if (dy == 0) continue;
            const std::int64_t bias = dy < 0 ? 0 : 1;
            // The value at column 0 of the first row; one column on it falls by kSubTexel dy.
            const std::int64_t value = dx * (firstRow * kSubTexel + kSubTexel / 2 - a.y) -
                                       dy * (kSubTexel / 2 - a.x) - bias;
            const SteppedQuotient columns(value, dx * kSubTexel, (dy > 0 ? dy : -dy) * kSubTexel);
            // A triangle has at most two edges going up and two going down.
            if (dy > 0) {
                upper[uppers++] = columns;
            } else {
                lower[lowers++] = columns;
            }
        }
    }
    // With the number of edges on each side fixed, a row costs only their steps.
    template <std::size_t kUppers, std::size_t kLowers>
    std::int64_t Last(std::int64_t right) const {
        if constexpr (kUppers == 2) return std::min({right, upper[0].quotient, upper[1].quotient});
        return std::min(right, upper[0].quotient);
    }
    template <std::size_t kUppers, std::size_t kLowers>
    std::int64_t First(std::int64_t left) const {
        if constexpr (kLowers == 2) return std::max({left, -lower[0].quotient, -lower[1].quotient});
        return std::max(left, -lower[0].quotient);
    }
    template <std::size_t kUppers, std::size_t kLowers>
    void Step() {
        upper[0].Step();
        if constexpr (kUppers == 2) upper[1].Step();
        lower[0].Step();
        if constexpr (kLowers == 2) lower[1].Step();
    }
};

// A triangle ready for the grid: snapped, counter-clockwise, with the texel rows and columns
// its centres can lie in.
struct GridTriangle {
    std::array<Point, 3> corners;  // for a far triangle, binary64 values' bits: see FarCorner
    std::int32_t left, right, bottom, top;
    bool far = false;
};

struct FarPoint {
    double x, y;
};
FarPoint FarCorner(const GridTriangle& triangle, std::size_t k);

// The columns of row `row` whose centres a far triangle covers, when there are any.
bool FarRowSpan(const GridTriangle& triangle, std::int64_t row, std::int64_t& low,
                std::int64_t& high);

// The triangle on the grid of size x size texels, or none when it covers no texel centre: it
// has no coordinates, no area once snapped, or lies off the page.
std::optional<GridTriangle> OnGrid(const PageTriangle& triangle, int size);

// ForEachSpan's rows, with the number of edges bounding each side fixed.
template <std::size_t kUppers, std::size_t kLowers, typename Visit>
void WalkRows(EdgeBounds& edges, const GridTriangle& triangle, std::int64_t last, Visit& visit) {
    for (std::int64_t row = edges.firstRow; row <= last; ++row) {
        const std::int64_t low = edges.First<kUppers, kLowers>(triangle.left);
        const std::int64_t high = edges.Last<kUppers, kLowers>(triangle.right);
        if (low <= high && !visit(row, low, high)) return;
        edges.Step<kUppers, kLowers>();
    }
}

// Calls visit(row, first column, last column) for every row from `from` to `to` (both
// included) whose centres the triangle covers, row 0 at the bottom; visit returns false to
// stop early. The cost is per row, not per texel.
template <typename Visit>
void ForEachSpan(const GridTriangle& triangle, std::int64_t from, std::int64_t to, Visit&& visit) {
    const std::int64_t last = std::min<std::int64_t>(to, triangle.top);
    if (std::max<std::int64_t>(from, triangle.bottom) > last) return;
    if (triangle.far) {
        for (std::int64_t row = std::max<std::int64_t>(from, triangle.bottom); row <= last; ++row) {
            std::int64_t low = 0, high = 0;
            if (FarRowSpan(triangle, row, low, high) && !visit(row, low, high)) return;
        }
        return;
    }
    EdgeBounds edges(triangle.corners, triangle.bottom, from);
    // A triangle with area has an edge going up and one going down; the third goes either way
    // or is horizontal.
    if (edges.uppers == 2) {
        WalkRows<2, 1>(edges, triangle, last, visit);
    } else if (edges.lowers == 2) {
        WalkRows<1, 2>(edges, triangle, last, visit);
    } else {
        WalkRows<1, 1>(edges, triangle, last, visit);
    }
}

}  // namespace quarvel::uvlayout
