#include "uvlayout/OverlapPairs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace quarvel::uvlayout {
namespace {

// A chart of a material covering a run, and by how many of its triangles.
struct Cover {
    std::uint32_t chart;
    std::uint32_t material;
    std::uint32_t triangles;
};

struct Run {
    std::int64_t first, last;   // columns
    std::size_t covers, count;  // into the row's covers
};

struct Row {
    std::vector<Run> runs;  // in column order, only where something covers
    std::vector<Cover> covers;
};

struct Span {
    std::int64_t low, high;
    std::uint32_t chart, material;
};

// The runs of one row from the spans of the triangles covering it.
void BuildRow(const PageState& page, std::int64_t row, Row& out) {
    out.runs.clear();
    out.covers.clear();
    std::vector<Span> spans;
    for (std::size_t g = 0; g < page.grid.size(); ++g) {
        const GridTriangle& grid = page.grid[g];
        if (row < grid.bottom || row > grid.top) continue;
        const PageTriangle& triangle = page.triangles[page.gridTriangle[g]];
        ForEachSpan(grid, row, row, [&](std::int64_t, std::int64_t low, std::int64_t high) {
            spans.push_back({low, high, triangle.chart, triangle.material});
            return false;
        });
    }
    if (spans.empty()) return;
    std::vector<std::int64_t> cuts;
    for (const Span& s : spans) {
        cuts.push_back(s.low);
        cuts.push_back(s.high + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.low < b.low; });
    std::vector<Cover> active;
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const std::int64_t at = cuts[k];
        // The covers are gathered anew from the spans holding `at`: few per texel on a real
        // page, so that this costs the spans begun so far times the cuts.
        active.clear();
        while (next < spans.size() && spans[next].low <= at) ++next;
        for (std::size_t s = 0; s < next; ++s) {
            if (spans[s].high < at) continue;
            const auto same = std::find_if(active.begin(), active.end(), [&](const Cover& c) {
                return c.chart == spans[s].chart && c.material == spans[s].material;
            });
            if (same != active.end()) {
                ++same->triangles;
            } else {
                active.push_back({spans[s].chart, spans[s].material, 1});
            }
        }
        if (active.empty()) continue;
        out.runs.push_back({at, cuts[k + 1] - 1, out.covers.size(), active.size()});
        out.covers.insert(out.covers.end(), active.begin(), active.end());
    }
}

using PairKey = std::pair<std::uint32_t, std::uint32_t>;

PairKey Ordered(std::uint32_t a, std::uint32_t b) {
    return a <= b ? PairKey{a, b} : PairKey{b, a};
}

}  // namespace

std::vector<UvMaterialPair> OverlapPairs(const PageState& page) {
    std::map<PairKey, UvMaterialPair> pairs;
    const auto pairOf = [&pairs](PairKey key) -> UvMaterialPair& {
        UvMaterialPair& pair = pairs[key];
        pair.materialA = static_cast<std::int32_t>(key.first);
        pair.materialB = static_cast<std::int32_t>(key.second);
        return pair;
    };
    if (page.texels.empty()) return {};
    const std::int64_t size = page.size;
    const std::int64_t reach = page.reach;
    const auto slots = static_cast<std::size_t>(2 * reach + 1);
    std::vector<Row> rows(slots);
    const auto rowAt = [&](std::int64_t y) -> Row& {
        return rows[static_cast<std::size_t>(y) % slots];
    };
    for (std::int64_t y = 0; y < std::min(size, reach); ++y) BuildRow(page, y, rowAt(y));

    std::vector<PairKey> seen;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> materials;  // material, triangles
    for (std::int64_t y = 0; y < size; ++y) {
        if (y + reach < size) BuildRow(page, y + reach, rowAt(y + reach));
        const Row& row = rowAt(y);
        for (const Run& run : row.runs) {
            const Cover* own = row.covers.data() + run.covers;
            const std::int64_t length = run.last - run.first + 1;
            // Overlaps: every two materials covering the run, a material with itself through
            // two of its triangles.
            materials.clear();
            for (std::size_t i = 0; i < run.count; ++i) {
                const auto same =
                    std::find_if(materials.begin(), materials.end(),
                                 [&](const auto& m) { return m.first == own[i].material; });
                if (same != materials.end()) {
                    same->second += own[i].triangles;
                } else {
                    materials.push_back({own[i].material, own[i].triangles});
                }
            }
            for (std::size_t i = 0; i < materials.size(); ++i) {
                if (materials[i].second >= 2) {
                    pairOf({materials[i].first, materials[i].first}).overlapTexels += length;
                }
                for (std::size_t j = i + 1; j < materials.size(); ++j) {
                    pairOf(Ordered(materials[i].first, materials[j].first)).overlapTexels += length;
                }
            }
            // Bleeding: the pairs of this texel's charts with the other charts in reach.
            for (std::int64_t c = run.first; c <= run.last; ++c) {
                if (!(page.texels[static_cast<std::size_t>(y * size + c)] & kBleeding)) continue;
                seen.clear();
                for (std::int64_t k = std::max<std::int64_t>(0, y - reach);
                     k <= std::min(size - 1, y + reach); ++k) {
                    const Row& near = rowAt(k);
                    auto it =
                        std::lower_bound(near.runs.begin(), near.runs.end(), c - reach,
                                         [](const Run& r, std::int64_t v) { return r.last < v; });
                    for (; it != near.runs.end() && it->first <= c + reach; ++it) {
                        const Cover* other = near.covers.data() + it->covers;
                        for (std::size_t i = 0; i < run.count; ++i) {
                            for (std::size_t j = 0; j < it->count; ++j) {
                                if (own[i].chart == other[j].chart) continue;
                                const PairKey key = Ordered(own[i].material, other[j].material);
                                if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                                    seen.push_back(key);
                                }
                            }
                        }
                    }
                }
                for (const PairKey& key : seen) ++pairOf(key).bleedTexels;
            }
        }
    }
    std::vector<UvMaterialPair> list;
    list.reserve(pairs.size());
    for (const auto& [key, pair] : pairs) list.push_back(pair);
    return list;
}

}  // namespace quarvel::uvlayout
