/*
 * Groups a page's triangles into charts with a union-find over triangle indices. AssignCharts
 * derives up to two keys from each edge, one from the raw texture coordinates and one from place
 * numbers with snapped coordinates, and files their digests in separate lists. JoinEqual then
 * finds the equal keys within each list and merges the triangles they come from. Both lists feed
 * the same parent array, so edges of either kind can hold a chart together. Numbering comes last,
 * since the roots are final only after both passes.
 */
#include "uvlayout/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "uvlayout/Raster.h"

namespace quarvel::uvlayout {
namespace {

// Halves the path as it climbs: each triangle it visits is pointed at its grandparent, which
// shortens later searches. Roots are their own parents and stay as they are.
std::uint32_t Find(std::vector<std::uint32_t>& parent, std::uint32_t t) {
    while (parent[t] != t) {
        parent[t] = parent[parent[t]];
        t = parent[t];
    }
    return t;
}

std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A coordinate's value as a key: -0 as 0, and none for NaN, which equals nothing.
std::optional<std::uint32_t> Bits(float value) {
    if (std::isnan(value)) return std::nullopt;
    if (value == 0.0f) value = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::optional<std::uint64_t> PointKey(const TexCoord& c) {
    const auto u = Bits(c.u);
    const auto w = Bits(c.w);
    if (!u || !w) return std::nullopt;
    return (std::uint64_t{*u} << 32) | *w;
}

// A coordinate snapped to the grid, as Raster snaps it (half away from zero), as a key; none
// when not finite.
std::optional<std::uint64_t> SnapKey(float value, int size) {
    if (!std::isfinite(value)) return std::nullopt;
    // With size * kSubTexel at 4096, 0.25 lands on 1024 and 0.2501, at about 1024.41, on 1024 too,
    // so both get one key.
    const double snapped = std::round(static_cast<double>(value) * size * kSubTexel);
    return BitsOf(snapped + 0.0);  // -0 as 0
}

// An edge's two ends, in one order whichever way its triangle runs.
struct EdgeKey {
    std::uint64_t low, high;
    bool operator==(const EdgeKey&) const = default;
};

std::optional<EdgeKey> ExactKey(const PageTriangle& triangle, std::size_t k) {
    const auto a = PointKey(triangle.corners[k]);
    const auto b = PointKey(triangle.corners[(k + 1) % 3]);
    if (!a || !b) return std::nullopt;
    return EdgeKey{std::min(*a, *b), std::max(*a, *b)};
}

struct SeamEnd {
    std::uint32_t place;
    std::uint64_t u, w;  // snapped coordinates' bits
    // Compares the place first, then the bits as plain integers. That is not numeric order for
    // negative values, but min and max need only some fixed order.
    auto operator<=>(const SeamEnd&) const = default;
};
struct SeamKey {
    SeamEnd low, high;
    bool operator==(const SeamKey&) const = default;
};

std::optional<SeamEnd> SeamEndOf(const PageTriangle& triangle, std::size_t k, int size) {
    // An edge with such a corner can still join through its exact key.
    if (triangle.places[k] == kNoPlace) return std::nullopt;
    const auto u = SnapKey(triangle.corners[k].u, size);
    const auto w = SnapKey(triangle.corners[k].w, size);
    if (!u || !w) return std::nullopt;
    return SeamEnd{triangle.places[k], *u, *w};
}

std::optional<SeamKey> SeamKeyOf(const PageTriangle& triangle, std::size_t k, int size) {
    const auto from = SeamEndOf(triangle, k, size);
    const auto to = SeamEndOf(triangle, (k + 1) % 3, size);
    if (!from || !to) return std::nullopt;
    return SeamKey{std::min(*from, *to), std::max(*from, *to)};
}

// The order of the parts changes the result, so a key's ends must be put in order first. A
// collision costs JoinEqual extra comparisons, not a wrong join.
std::uint64_t Mix(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t mixed = 0x243F6A8885A308D3ull;
    for (const std::uint64_t part : parts) {
        mixed = (mixed ^ part) * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 29;
    }
    return mixed;
}

std::uint64_t DigestOf(const EdgeKey& key) {
    return Mix({key.low, key.high});
}
std::uint64_t DigestOf(const SeamKey& key) {
    return Mix({std::uint64_t{key.low.place} << 32 | key.high.place, key.low.u, key.low.w,
                key.high.u, key.high.w});
}

// Joins the triangles of equal keys: sorted by digest, each edge of a stretch of one digest
// is compared whole with those before it until one is equal.
template <typename KeyOf, typename Join>
void JoinEqual(std::vector<ChartBuffers::Digest>& digests, const KeyOf& keyOf, const Join& join) {
    std::sort(digests.begin(), digests.end());
    for (std::size_t k = 0; k < digests.size();) {
        std::size_t end = k + 1;
        while (end < digests.size() && digests[end].digest == digests[k].digest) ++end;
        // One match is enough, as the earlier edge is already joined to its own equals: of three
        // equal edges, the second and the third each join the first after one comparison.
        for (std::size_t a = k + 1; a < end; ++a) {
            for (std::size_t b = k; b < a; ++b) {
                // Both keys exist here, since only edges that had one were listed; two empty
                // optionals would compare equal. Corners and places must stay unchanged until the
                // joins are done.
                if (keyOf(digests[a].edge) == keyOf(digests[b].edge)) {
                    join(digests[a].edge / 4, digests[b].edge / 4);
                    break;
                }
            }
        }
        k = end;
    }
}

}  // namespace

std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size) {
    ChartBuffers buffers;
    return AssignCharts(triangles, size, buffers);
}

std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size, ChartBuffers& buffers) {
    const auto count = static_cast<std::uint32_t>(triangles.size());
    std::vector<std::uint32_t>& parent = buffers.parent;
    parent.resize(count);
    for (std::uint32_t t = 0; t < count; ++t) parent[t] = t;
    const auto join = [&](std::uint32_t t, std::uint32_t other) {
        // For two triangles already in one chart this only makes the root its own parent again.
        parent[Find(parent, t)] = Find(parent, other);
    };
    auto& exact = buffers.exact;
    auto& seams = buffers.seams;
    exact.clear();
    seams.clear();
    exact.reserve(std::size_t{count} * 3);
    seams.reserve(std::size_t{count} * 3);
    for (std::uint32_t t = 0; t < count; ++t) {
        const PageTriangle& triangle = triangles[t];
        if (!triangle.hasLines) continue;
        for (std::uint32_t k = 0; k < 3; ++k) {
            // Edge 2 of triangle 7 is stored as 30, from which / 4 and % 4 give both back; indices
            // must stay below 2^30. An infinite coordinate still allows an exact key but no seam
            // key, and NaN allows neither.
            if (const auto key = ExactKey(triangle, k))
                exact.push_back({DigestOf(*key), t * 4 + k});
            if (const auto key = SeamKeyOf(triangle, k, size)) {
                seams.push_back({DigestOf(*key), t * 4 + k});
            }
        }
    }
    JoinEqual(
        exact, [&](std::uint32_t edge) { return ExactKey(triangles[edge / 4], edge % 4); }, join);
    JoinEqual(
        seams, [&](std::uint32_t edge) { return SeamKeyOf(triangles[edge / 4], edge % 4, size); },
        join);
    std::vector<std::uint32_t>& number = buffers.number;
    number.assign(count, kNoChart);
    std::uint32_t charts = 0;
    for (std::uint32_t t = 0; t < count; ++t) {
        if (!triangles[t].hasLines) continue;
        const std::uint32_t root = Find(parent, t);
        // Which triangle ends up as root depends on the order of joins, the number does not: roots
        // 3, 1, 3, 1 become charts 0, 1, 0, 1.
        if (number[root] == kNoChart) number[root] = charts++;
        triangles[t].chart = number[root];
    }
    return charts;
}

}  // namespace quarvel::uvlayout
