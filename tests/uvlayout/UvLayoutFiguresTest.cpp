// The UV check's figures: exact for any corner, per lightmap and material, on any thread.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "UvLayoutCases.h"
#include "reports/UvFiguresTable.h"

namespace quarvel {
namespace {

// Triangles with corners of mixed magnitude: the zero-area test and the coverage follow the
// binary32 values exactly, however far a corner lies.
TEST(CheckUvLayouts, ExactForCornersOfAnyMagnitude) {
    const struct {
        const char* name;
        std::array<LightmapVertex, 3> corners;
        int size;
        std::int64_t degenerate;
        std::int64_t covered;
    } cases[] = {
        // The cross product of the doubles rounds to 0; its exact value is about 1.2e10.
        {"a large triangle that rounds to zero area",
         {Written(123456.8f, 3.402823E+38f), Written(-3.991898E-32f, 0.0004882812f),
          Written(0.0f, -99998.99f)},
         64,
         0,
         -1},
        {"three corners on one line, far apart",
         {Written(0.0f, 0.0f), Written(0x1p-20f, 0x1p-20f), Written(1e30f, 1e30f)},
         64,
         1,
         0},
        // From the page's top left corner one edge runs off to the right, falling 1.2e-24
        // per unit, and the third corner lies far above: nothing of the page lies inside
        // (clamping the corners first made it cover half the page).
        {"corners far beyond the page, above it",
         {Written(-1E-05f, 1.0f), Written(1E+30f, -1234566.0f),
          Written(0.0009999999f, 1.289395E+22f)},
         1024,
         0,
         0},
        // The same with the third corner far below: the whole page lies inside.
        {"corners far beyond the page, around it",
         {Written(-1E-05f, 1.0f), Written(1E+30f, -1234566.0f),
          Written(0.0009999999f, -1.289395E+22f)},
         1024,
         0,
         1024 * 1024},
        // The same corners read as texels of a 1024 page (each a power of two apart from
        // the above, exactly): the edge from the first corner to the second runs along the
        // texel row y = 1 and that to the third along the column x = 0, and every centre above
        // the one and right of the other is inside, 1023 rows of 1024 (clamping the corners
        // first made it half the page).
        {"corners of texels far beyond the page, above its first row",
         {Written(-1E-05f / 1024, 1.0f / 1024), Written(1E+30f / 1024, -1234566.0f / 1024),
          Written(0.0009999999f / 1024, 1.289395E+22f / 1024)},
         1024,
         0,
         1023 * 1024},
        {"a far triangle wholly off the page",
         {Written(2.0f, 2.0f), Written(1E+30f, 3.0f), Written(5.0f, 1E+30f)},
         64,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LightmapVertex> uvs(c.corners.begin(), c.corners.end());
        const UvLayoutStats stats =
            OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}}))), c.size);
        EXPECT_EQ(stats.degenerate, c.degenerate);
        if (c.covered >= 0) {
            EXPECT_EQ(stats.coveredTexels, c.covered);
        }
    }
}

// A far triangle and a near one sharing an edge across the page: each texel centre goes to one
// of them, as for two near ones.
TEST(CheckUvLayouts, AFarTriangleSharesItsEdgeWithANearOne) {
    // The square [0.25, 0.75]^2 cut along its diagonal, the second half's far corner pulled
    // out along the diagonal's other side far beyond the page.
    const std::vector<LightmapVertex> uvs{Written(0.25f, 0.25f), Written(0.75f, 0.25f),
                                          Written(0.75f, 0.75f), Written(-1e20f, 1e20f)};
    const UvLayoutStats stats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {0, 2, 3}}))), 64);
    EXPECT_EQ(stats.overlapTexels, 0);
    // Everything above the line v = u on the page, and the lower half of the square.
    EXPECT_GT(stats.coveredTexels, 64 * 63 / 2);
}

// The --stats lines of two square charts side by side, a gutter apart: they bleed when the
// gutter is narrower than the reach. Densities: 4 texels over 2 units and over 4, weighted by
// the areas 4 and 16: the 5th and 50th percentiles lie in the larger square.
TEST(CheckUvLayouts, StatsLinesOfTwoChartsAGutterApart) {
    const struct {
        const char* name;
        float secondLeft;
        int padding;
        const char* line;
    } cases[] = {
        {"a gutter of one texel", 7, kBilinearReach,
         "0\t2\t8\t4\t32\t0\t0.00\t0\t0\t0\t0\t2\t12.50\t0\t0\t1.000\t1.000\t2.000\t0\n"},
        // Sharing an edge with equal coordinates, the two squares are one chart.
        {"no gutter", 6, kBilinearReach,
         "0\t2\t8\t4\t32\t0\t0.00\t0\t0\t0\t0\t1\t12.50\t0\t0\t1.000\t1.000\t2.000\t0\n"},
        {"a gutter of one texel against a padding of 2", 7, 2,
         "0\t2\t8\t4\t32\t0\t0.00\t0\t0\t0\t0\t2\t12.50\t8\t2\t1.000\t1.000\t2.000\t0\n"},
        {"a gutter of two texels against a padding of 2", 8, 2,
         "0\t2\t8\t4\t32\t0\t0.00\t0\t0\t0\t0\t2\t12.50\t0\t0\t1.000\t1.000\t2.000\t0\n"},
        {"a gutter of one texel against a padding of 0", 7, 0,
         "0\t2\t8\t4\t32\t0\t0.00\t0\t0\t0\t0\t2\t12.50\t0\t0\t1.000\t1.000\t2.000\t0\n"},
        // The shared column's four texels are covered by both charts. Each square's diagonal
        // passes through one of them, which goes to one of its halves: three triangles in all
        // own an overlapped texel; by area the shared column lies in all four.
        {"overlapping by a column", 5, 0,
         "0\t2\t8\t4\t28\t4\t14.29\t3\t0\t0\t0\t2\t10.94\t4\t2\t1.000\t1.000\t2.000\t4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tag tag;
        tag.lightmaps = {fixture::Lightmap{{SquareChart(2, 2), SquareChart(c.secondLeft, 4)}, {}}};
        const LoadedTag loaded = Load(tag);
        const UvLayoutSource source(loaded.image, loaded.set);
        const std::vector<UvLayoutStats> pages = CheckUvLayouts(source, {16, c.padding});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(UvStatsLine(pages[0]), c.line);
    }
}

// A vertex without a lightmap vertex record is written "vt 0 0": every triangle touching it
// counts as having no UV, whether a few vertices or all lack a record.
TEST(CheckUvLayouts, TrianglesWithACornerWithoutRecordHaveNoUv) {
    const struct {
        const char* name;
        std::size_t records;  // of the four vertices, the first ones have records
        std::int64_t noUv;
    } cases[] = {{"every vertex has a record", 4, 0},
                 {"the last vertex has none", 3, 1},
                 {"the last two have none", 2, 2},
                 {"no vertex has one", 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Material material = UvMaterial({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}},
                                       {{0, 1, 2}, {0, 2, 3}});
        material.lightmapVertices.resize(c.records);
        const UvLayoutStats stats = OnlyPage(Load(OneMaterialTag(material)), 64);
        EXPECT_EQ(stats.noUvTriangles, c.noUv);
        EXPECT_EQ(stats.triangles, 2);
        EXPECT_EQ(stats.vertices, 4);
    }
}

// Face indices count over the whole file: each material's triangles take the coordinates of
// its own vertices, in every lightmap.
TEST(CheckUvLayouts, ReportsEveryLightmapWithItsOwnMaterials) {
    const Tag tag = fixture::FourMaterialTag();  // three copies of one triangle, then one
    const LoadedTag loaded = Load(tag);
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 256);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lightmap, 0);
    EXPECT_EQ(pages[0].materials, 3);
    EXPECT_EQ(pages[0].vertices, 9);
    EXPECT_EQ(pages[0].triangles, 3);
    EXPECT_EQ(pages[0].overlapPercent, 100.0);
    EXPECT_EQ(pages[0].overlappingTriangles, 3);
    EXPECT_EQ(pages[1].lightmap, 1);
    EXPECT_EQ(pages[1].materials, 1);
    EXPECT_EQ(pages[1].triangles, 1);
    EXPECT_EQ(pages[1].overlapTexels, 0);
    EXPECT_EQ(pages[1].noUvTriangles, 0);
    // The same triangle on both pages covers the same texels.
    EXPECT_EQ(pages[1].coveredTexels, pages[0].coveredTexels);
    EXPECT_GT(pages[1].coveredTexels, 0);
}

// Pages checked side by side give the figures of pages checked one after another.
TEST(CheckUvLayouts, ThreadsGiveTheSameFigures) {
    Material sample = fixture::LargeTag(2000, 1).lightmaps[0].materials[0];
    Tag tag;
    tag.lightmaps.assign(5, fixture::Lightmap{{sample}, {}});
    tag.lightmaps[2].materials.clear();  // a page without triangles among them
    tag.lightmaps[3].materials[0].lightmapVertices.resize(1500);
    const LoadedTag loaded = Load(tag);
    const auto key = [](const UvLayoutStats& s) {
        return std::array<std::int64_t, 11>{s.lightmap,
                                            s.materials,
                                            s.vertices,
                                            s.triangles,
                                            s.coveredTexels,
                                            s.overlapTexels,
                                            s.overlappingTriangles,
                                            s.outsideUv,
                                            s.noUvTriangles,
                                            s.degenerate,
                                            static_cast<std::int64_t>(s.overlapPercent * 1e6)};
    };
    const std::vector<UvLayoutStats> one = CheckUvLayouts(loaded.image, loaded.set, 128, 1);
    ASSERT_EQ(one.size(), 5u);
    EXPECT_GT(one[3].noUvTriangles, 0);
    for (const int threads : {2, 3, 16}) {
        const std::vector<UvLayoutStats> many =
            CheckUvLayouts(loaded.image, loaded.set, 128, threads);
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t n = 0; n < one.size(); ++n) {
            EXPECT_EQ(key(many[n]), key(one[n])) << threads << " threads, lightmap " << n;
        }
    }
}

TEST(CheckUvLayouts, RefusesSizesOutsideTheRange) {
    const LoadedTag loaded = Load(fixture::SmallTriangleTag());
    for (const int size : {kMinUvSize - 1, 0, -5, kMaxUvSize + 1}) {
        EXPECT_THROW(CheckUvLayouts(loaded.image, loaded.set, size), std::invalid_argument) << size;
        EXPECT_THROW(DrawUvLayout(loaded.image, loaded.set, 0, size), std::invalid_argument)
            << size;
    }
    EXPECT_EQ(CheckUvLayouts(loaded.image, loaded.set, kMinUvSize).size(), 1u);
    EXPECT_THROW(DrawUvLayout(loaded.image, loaded.set, 1, 64), std::out_of_range);
    EXPECT_THROW(DrawUvLayout(loaded.image, loaded.set, -1, 64), std::out_of_range);
}

}  // namespace
}  // namespace quarvel
