// The overlap pairs of a crowded page against their definition worked out texel by texel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fixture/CrowdedPageTag.h"
#include "fixture/LevelTag.h"
#include "fixture/LoadTag.h"
#include "loader/LoadedTag.h"
#include "uvlayout/PageState.h"
#include "uvlayout/UvInternals.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

using fixture::Load;

// One triangle's hold on a texel. Covers aren't merged, so two triangles of one material on the
// same texel leave two entries, and the counting below depends on that.
struct Cover {
    std::uint32_t material, chart;
};

// Per texel, the material and chart of every triangle whose spans hold it.
std::vector<std::vector<Cover>> CoversOf(const uvlayout::PageState& page) {
    // Row by row, so texel (x, y) is at y * size + x; a texel that no span reaches keeps an empty
    // list.
    std::vector<std::vector<Cover>> texels(static_cast<std::size_t>(page.size) * page.size);
    for (std::size_t g = 0; g < page.grid.size(); ++g) {
        // The grid and gridTriangle run in parallel: gridTriangle[g] leads from a grid entry back
        // to the triangle with its material and chart.
        const uvlayout::PageTriangle& t = page.triangles[page.gridTriangle[g]];
        uvlayout::ForEachSpan(
            page.grid[g], 0, page.size - 1,
            [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                for (std::int64_t c = low; c <= high; ++c) {
                    texels[static_cast<std::size_t>(row * page.size + c)].push_back(
                        {t.material, t.chart});
                }
                return true;
            });
    }
    return texels;
}

using Pairs =
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int64_t, std::int64_t>>;

// overlap_texels and bleed_texels of every pair, and the bleeding texels, as the README says.
Pairs Reference(const uvlayout::PageState& page, std::int64_t& bleeding) {
    const auto texels = CoversOf(page);
    const int n = page.size;
    const auto at = [&](int x, int y) -> const std::vector<Cover>& {
        return texels[static_cast<std::size_t>(y * n + x)];
    };
    // Smaller index first, so materials 3 and 1 count under the same key (1, 3) whichever is met
    // first.
    const auto ordered = [](std::uint32_t a, std::uint32_t b) {
        return std::pair<std::int32_t, std::int32_t>(std::min(a, b), std::max(a, b));
    };
    Pairs pairs;
    bleeding = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto& own = at(x, y);
            std::map<std::uint32_t, int> perMaterial;
            std::set<std::uint32_t> charts;
            for (const Cover& c : own) {
                ++perMaterial[c.material];
                charts.insert(c.chart);
            }
            // Overlap counts once per texel and pair, not per triangle: with material 1 there
            // twice and material 3 once, (1, 1) and (1, 3) each gain one. Starting b after a meets
            // no pair twice.
            for (auto a = perMaterial.begin(); a != perMaterial.end(); ++a) {
                if (a->second >= 2) ++pairs[ordered(a->first, a->first)].first;
                for (auto b = std::next(a); b != perMaterial.end(); ++b) {
                    ++pairs[ordered(a->first, b->first)].first;
                }
            }
            // An uncovered texel can't bleed, whatever lies around it. Past this line charts has
            // at least one element, which the dereference of charts.begin() needs.
            if (own.empty()) continue;
            // Every cover in reach, and whether another chart than this texel's one is there.
            std::vector<Cover> near;
            // A square window cut off at the page's edges, the texel itself included: with a reach
            // of 2, x = 1 looks at columns 0 to 3.
            for (int v = std::max(0, y - page.reach); v <= std::min(n - 1, y + page.reach); ++v) {
                for (int u = std::max(0, x - page.reach); u <= std::min(n - 1, x + page.reach);
                     ++u) {
                    near.insert(near.end(), at(u, v).begin(), at(u, v).end());
                }
            }
            // With a single chart on the texel, any cover in reach from a different chart makes it
            // bleed.
            const bool bleeds =
                charts.size() >= 2 || std::any_of(near.begin(), near.end(), [&](const Cover& c) {
                    return c.chart != *charts.begin();
                });
            if (!bleeds) continue;
            ++bleeding;
            // A set, so a pair gains one bleed texel here however many covers repeat it. Charts
            // decide, not materials: two charts of material 2 give the key (2, 2).
            std::set<std::pair<std::int32_t, std::int32_t>> seen;
            for (const Cover& o : own) {
                for (const Cover& c : near) {
                    if (o.chart != c.chart) seen.insert(ordered(o.material, c.material));
                }
            }
            // A pair that bleeds without overlapping first enters the map here, with an overlap
            // count of zero.
            for (const auto& key : seen) ++pairs[key].second;
        }
    }
    return pairs;
}

TEST(UvOverlapPairs, AgreeTexelByTexelWithTheirDefinition) {
    const struct {
        const char* name;
        fixture::Tag tag;
        int size;
    } tags[] = {
        // Every triangle a chart, dozens on a texel, all in reach of each other.
        {"a crowded page", fixture::CrowdedPageTag(4, 60), 24},
        // Charts of several materials side by side, a seam every other row of quads.
        {"a level's page", fixture::LevelTag(600, 1), 48},
    };
    for (const auto& t : tags) {
        const LoadedTag loaded = Load(t.tag);
        const UvLayoutSource source(loaded.image, loaded.set);
        // The reference takes its reach and spans from the checked page's own state, so what is
        // compared at each padding is the counting, not how triangles become spans.
        for (const int padding : {kBilinearReach, 0, 2, 5}) {
            SCOPED_TRACE(std::string(t.name) + ", padding " + std::to_string(padding));
            const CheckedUvPage page = CheckUvPage(source, 0, {t.size, padding});
            std::int64_t bleeding = 0;
            const Pairs expected = Reference(uvlayout::Internals::State(page), bleeding);
            EXPECT_EQ(page.Stats().bleedTexels, bleeding);
            Pairs got;
            for (const UvMaterialPair& pair : UvOverlapPairs(page)) {
                // The keys match only if materialA is the smaller index, as in the reference.
                got[{pair.materialA, pair.materialB}] = {pair.overlapTexels, pair.bleedTexels};
            }
            EXPECT_EQ(got, expected);
            // Two empty maps would also be equal; this makes sure the page really has several
            // pairs to compare.
            EXPECT_GT(got.size(), 2u);
        }
    }
}

}  // namespace
}  // namespace quarvel
