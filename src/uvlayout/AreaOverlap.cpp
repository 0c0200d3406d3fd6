#include "uvlayout/AreaOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "uvlayout/Exact.h"

namespace quarvel::uvlayout {
namespace {

struct Point2 {
    double x, y;
};

// A triangle counter-clockwise, with its bounding box.
struct Placed {
    std::array<Point2, 3> p;
    double left, right, bottom, top;
    std::uint32_t index;
};

Placed PlacedOf(const std::array<TexCoord, 3>& corners, std::uint32_t index) {
    Placed placed{};
    for (std::size_t k = 0; k < 3; ++k) placed.p[k] = {corners[k].u, corners[k].w};
    const auto& p = placed.p;
    if (FastCrossSign(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) < 0) {
        std::swap(placed.p[1], placed.p[2]);
    }
    placed.left = std::min({p[0].x, p[1].x, p[2].x});
    placed.right = std::max({p[0].x, p[1].x, p[2].x});
    placed.bottom = std::min({p[0].y, p[1].y, p[2].y});
    placed.top = std::max({p[0].y, p[1].y, p[2].y});
    placed.index = index;
    return placed;
}

// Whether `b` lies wholly on the outer side of one of a's edges, the line included.
bool EdgeOfFirstSeparates(const Placed& a, const Placed& b) {
    for (std::size_t k = 0; k < 3; ++k) {
        const Point2 from = a.p[k];
        const Point2 to = a.p[(k + 1) % 3];
        const bool outside = std::all_of(b.p.begin(), b.p.end(), [&](const Point2& v) {
            return FastCrossSign(from.x, from.y, to.x, to.y, v.x, v.y) <= 0;
        });
        if (outside) return true;
    }
    return false;
}

// Two convex polygons' interiors are apart exactly when the line of an edge of one has the
// other wholly on its outer side.
bool Meet(const Placed& a, const Placed& b) {
    if (!(a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)) {
        return false;  // boxes that at most touch
    }
    return !EdgeOfFirstSeparates(a, b) && !EdgeOfFirstSeparates(b, a);
}

bool Candidate(const PageTriangle& t) {
    return t.hasLines && !t.zeroArea &&
           std::all_of(t.corners.begin(), t.corners.end(),
                       [](const TexCoord& c) { return std::isfinite(c.u) && std::isfinite(c.w); });
}

// Drops entry k of a list whose order does not matter.
void SwapRemove(std::vector<std::uint32_t>& list, std::size_t k) {
    list[k] = list.back();
    list.pop_back();
}

}  // namespace

bool InteriorsMeet(const std::array<TexCoord, 3>& a, const std::array<TexCoord, 3>& b) {
    return Meet(PlacedOf(a, 0), PlacedOf(b, 1));
}

std::int64_t MarkAreaOverlaps(std::vector<PageTriangle>& triangles) {
    std::vector<Placed> placed;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (Candidate(triangles[t])) {
            placed.push_back(PlacedOf(triangles[t].corners, static_cast<std::uint32_t>(t)));
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.left < b.left; });
    // The boxes reaching past the sweep's place, apart by whether their triangle is marked.
    std::vector<std::uint32_t> unmarked, marked;
    std::vector<char> overlaps(placed.size(), 0);
    for (std::uint32_t i = 0; i < placed.size(); ++i) {
        const Placed& next = placed[i];
        const auto passed = [&](std::uint32_t k) { return placed[k].right <= next.left; };
        for (std::size_t k = 0; k < unmarked.size();) {
            const std::uint32_t other = unmarked[k];
            if (passed(other)) {
                SwapRemove(unmarked, k);
            } else if (Meet(next, placed[other])) {
                overlaps[i] = overlaps[other] = 1;
                marked.push_back(other);
                SwapRemove(unmarked, k);
            } else {
                ++k;
            }
        }
        // Marked already, `next` needs no more tests against marked triangles; otherwise the
        // first that meets it will do, and is tried first next time.
        for (std::size_t k = 0; !overlaps[i] && k < marked.size();) {
            if (passed(marked[k])) {
                SwapRemove(marked, k);
            } else if (Meet(next, placed[marked[k]])) {
                overlaps[i] = 1;
                std::swap(marked[k], marked.front());
            } else {
                ++k;
            }
        }
        (overlaps[i] ? marked : unmarked).push_back(i);
    }
    std::int64_t count = 0;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        triangles[placed[k].index].areaOverlap = overlaps[k] != 0;
        count += overlaps[k];
    }
    return count;
}

}  // namespace quarvel::uvlayout
