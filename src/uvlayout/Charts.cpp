#include "uvlayout/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "uvlayout/Raster.h"

namespace quarvel::uvlayout {
namespace {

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
    const double snapped = std::round(static_cast<double>(value) * size * kSubTexel);
    return BitsOf(snapped + 0.0);  // -0 as 0
}

struct EdgeKey {
    std::uint64_t a, b;
    bool operator==(const EdgeKey&) const = default;
};
struct EdgeHash {
    std::size_t operator()(const EdgeKey& key) const {
        const std::uint64_t mixed = key.a * 0x9E3779B97F4A7C15ull ^ (key.b + 0x632BE59BD9B4E019ull);
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

// An edge's two ends by their places and snapped coordinates, in one order whichever way the
// triangle runs.
struct SeamEnd {
    std::uint32_t place;
    std::uint64_t u, w;
    auto operator<=>(const SeamEnd&) const = default;
};
struct SeamKey {
    SeamEnd low, high;
    bool operator==(const SeamKey&) const = default;
};
struct SeamHash {
    std::size_t operator()(const SeamKey& key) const {
        std::uint64_t mixed = 0x243F6A8885A308D3ull;
        for (const std::uint64_t part : {std::uint64_t{key.low.place} << 32 | key.high.place,
                                         key.low.u, key.low.w, key.high.u, key.high.w}) {
            mixed = (mixed ^ part) * 0x9E3779B97F4A7C15ull;
            mixed ^= mixed >> 31;
        }
        return static_cast<std::size_t>(mixed);
    }
};

std::optional<SeamEnd> SeamEndOf(const PageTriangle& triangle, std::size_t k, int size) {
    if (triangle.places[k] == kNoPlace) return std::nullopt;
    const auto u = SnapKey(triangle.corners[k].u, size);
    const auto w = SnapKey(triangle.corners[k].w, size);
    if (!u || !w) return std::nullopt;
    return SeamEnd{triangle.places[k], *u, *w};
}

}  // namespace

std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size) {
    const auto count = static_cast<std::uint32_t>(triangles.size());
    std::vector<std::uint32_t> parent(count);
    for (std::uint32_t t = 0; t < count; ++t) parent[t] = t;
    const auto join = [&](std::uint32_t t, std::uint32_t other) {
        parent[Find(parent, t)] = Find(parent, other);
    };
    std::unordered_map<EdgeKey, std::uint32_t, EdgeHash> firstWithEdge;
    std::unordered_map<SeamKey, std::uint32_t, SeamHash> firstWithSeam;
    firstWithEdge.reserve(triangles.size() * 3);
    firstWithSeam.reserve(triangles.size() * 3);
    for (std::uint32_t t = 0; t < count; ++t) {
        const PageTriangle& triangle = triangles[t];
        if (!triangle.hasLines) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t next = (k + 1) % 3;
            const auto a = PointKey(triangle.corners[k]);
            const auto b = PointKey(triangle.corners[next]);
            if (a && b) {
                const auto [it, added] =
                    firstWithEdge.try_emplace(EdgeKey{std::min(*a, *b), std::max(*a, *b)}, t);
                if (!added) join(t, it->second);
            }
            const auto from = SeamEndOf(triangle, k, size);
            const auto to = SeamEndOf(triangle, next, size);
            if (from && to) {
                const auto [it, added] = firstWithSeam.try_emplace(
                    SeamKey{std::min(*from, *to), std::max(*from, *to)}, t);
                if (!added) join(t, it->second);
            }
        }
    }
    std::vector<std::uint32_t> number(count, kNoChart);
    std::uint32_t charts = 0;
    for (std::uint32_t t = 0; t < count; ++t) {
        if (!triangles[t].hasLines) continue;
        const std::uint32_t root = Find(parent, t);
        if (number[root] == kNoChart) number[root] = charts++;
        triangles[t].chart = number[root];
    }
    return charts;
}

}  // namespace quarvel::uvlayout
