#include "uvlayout/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

using SeamEnd = ChartBuffers::SeamEnd;

std::optional<SeamEnd> SeamEndOf(const PageTriangle& triangle, std::size_t k, int size) {
    if (triangle.places[k] == kNoPlace) return std::nullopt;
    const auto u = SnapKey(triangle.corners[k].u, size);
    const auto w = SnapKey(triangle.corners[k].w, size);
    if (!u || !w) return std::nullopt;
    return SeamEnd{triangle.places[k], *u, *w};
}

}  // namespace

std::uint64_t Digest(const ChartBuffers::Seam& seam) {
    std::uint64_t mixed = 0x243F6A8885A308D3ull;
    for (const std::uint64_t part : {std::uint64_t{seam.low.place} << 32 | seam.high.place,
                                     seam.low.u, seam.low.w, seam.high.u, seam.high.w}) {
        mixed = (mixed ^ part) * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 29;
    }
    return mixed;
}

// Joins the triangles of each stretch of equal keys.
template <typename Entry, typename Same, typename Join>
void JoinEqual(std::vector<Entry>& entries, const Same& same, const Join& join) {
    for (std::size_t k = 0; k < entries.size();) {
        std::size_t end = k + 1;
        for (; end < entries.size() && same(entries[k], entries[end]); ++end) {
            join(entries[end].triangle, entries[k].triangle);
        }
        k = end;
    }
}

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
        parent[Find(parent, t)] = Find(parent, other);
    };
    auto& edges = buffers.edges;
    auto& seams = buffers.seams;
    edges.clear();
    seams.clear();
    for (std::uint32_t t = 0; t < count; ++t) {
        const PageTriangle& triangle = triangles[t];
        if (!triangle.hasLines) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t next = (k + 1) % 3;
            const auto a = PointKey(triangle.corners[k]);
            const auto b = PointKey(triangle.corners[next]);
            if (a && b) edges.push_back({std::min(*a, *b), std::max(*a, *b), t});
            const auto from = SeamEndOf(triangle, k, size);
            const auto to = SeamEndOf(triangle, next, size);
            if (from && to) seams.push_back({std::min(*from, *to), std::max(*from, *to), t});
        }
    }
    using Edge = ChartBuffers::Edge;
    using Seam = ChartBuffers::Seam;
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
        return x.low < y.low || (x.low == y.low && x.high < y.high);
    });
    JoinEqual(
        edges, [](const Edge& x, const Edge& y) { return x.low == y.low && x.high == y.high; },
        join);
    // Seams sort as 16-byte digests of their keys; the seams of one digest are then compared
    // whole, so that two keys that share a digest stay apart.
    const auto same = [](const Seam& x, const Seam& y) {
        return x.low == y.low && x.high == y.high;
    };
    auto& digests = buffers.digests;
    digests.clear();
    for (std::uint32_t k = 0; k < seams.size(); ++k) digests.push_back({Digest(seams[k]), k});
    std::sort(digests.begin(), digests.end());
    for (std::size_t k = 0; k < digests.size();) {
        std::size_t end = k + 1;
        while (end < digests.size() && digests[end].first == digests[k].first) ++end;
        for (std::size_t a = k + 1; a < end; ++a) {
            for (std::size_t b = k; b < a; ++b) {
                const Seam& x = seams[digests[a].second];
                const Seam& y = seams[digests[b].second];
                if (same(x, y)) {
                    join(x.triangle, y.triangle);
                    break;
                }
            }
        }
        k = end;
    }
    std::vector<std::uint32_t>& number = buffers.number;
    number.assign(count, kNoChart);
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
