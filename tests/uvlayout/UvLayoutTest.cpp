#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngReader.h"
#include "errors/Errors.h"
#include "export/ObjText.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "reports/UvFiguresTable.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

using fixture::LightmapVertex;
using fixture::Material;
using fixture::OneMaterialTag;
using fixture::Tag;
using fixture::Triangle;
using fixture::UvMaterial;

using fixture::Load;

UvLayoutStats OnlyPage(const LoadedTag& loaded, int size) {
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, size);
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? UvLayoutStats{} : pages[0];
}

// On a 20 x 20 grid the texel centres lie at (i + 0.5) / 20; coordinates in twentieths.
constexpr float Twentieths(float n) {
    return n / 20.0f;
}

// Layouts that tile a region without overlap, including edges and corners exactly on texel
// centres, each with the texels its region holds.
TEST(CheckUvLayouts, TrianglesSharingEdgesClaimEachTexelOnce) {
    const struct {
        const char* name;
        std::vector<LightmapVertex> uvs;
        std::vector<Triangle> triangles;
        std::int64_t covered;  // columns x rows of centres inside the region
    } cases[] = {
        // The square [2, 18]^2 split along its diagonal, which passes through 16 centres.
        {"quad split on its diagonal",
         {{Twentieths(2), Twentieths(2)},
          {Twentieths(18), Twentieths(2)},
          {Twentieths(18), Twentieths(18)},
          {Twentieths(2), Twentieths(18)}},
         {{0, 1, 2}, {0, 2, 3}},
         16 * 16},
        // The same split the other way round, corners in the other winding.
        {"quad split on the other diagonal, clockwise",
         {{Twentieths(2), Twentieths(2)},
          {Twentieths(2), Twentieths(18)},
          {Twentieths(18), Twentieths(18)},
          {Twentieths(18), Twentieths(2)}},
         {{0, 1, 3}, {1, 2, 3}},
         16 * 16},
        // Two rectangles [2, 10.5] and [10.5, 18] wide: the shared edge runs through the
        // centres of column 10, which belong to exactly one of them.
        {"rectangles sharing an edge through centres",
         {{Twentieths(2), Twentieths(4)},
          {Twentieths(10.5f), Twentieths(4)},
          {Twentieths(10.5f), Twentieths(12)},
          {Twentieths(2), Twentieths(12)},
          {Twentieths(18), Twentieths(4)},
          {Twentieths(18), Twentieths(12)}},
         {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}},
         16 * 8},
        // Four triangles round a centre that is itself a texel centre. The square's sides run
        // through centres too: of the 9 x 9 on or inside it, the fill rule keeps the left and
        // the top side and leaves out the right and the bottom one.
        {"fan round a texel centre",
         {{Twentieths(10.5f), Twentieths(10.5f)},
          {Twentieths(6.5f), Twentieths(6.5f)},
          {Twentieths(14.5f), Twentieths(6.5f)},
          {Twentieths(14.5f), Twentieths(14.5f)},
          {Twentieths(6.5f), Twentieths(14.5f)}},
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}},
         8 * 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UvLayoutStats stats =
            OnlyPage(Load(OneMaterialTag(UvMaterial(c.uvs, c.triangles))), 20);
        EXPECT_EQ(stats.coveredTexels, c.covered);
        EXPECT_EQ(stats.overlapTexels, 0);
        EXPECT_EQ(stats.overlapPercent, 0.0);
        EXPECT_EQ(stats.overlappingTriangles, 0);
        EXPECT_EQ(stats.triangles, static_cast<std::int64_t>(c.triangles.size()));
        EXPECT_EQ(stats.degenerate, 0);
        EXPECT_EQ(stats.outsideUv, 0);
        EXPECT_EQ(stats.noUvTriangles, 0);
    }
}

// A grid of quads over [0.1, 0.9]^2 whose inner corners are moved at random and whose quads
// are split along a random diagonal tiles the square: on grids large enough to be swept in
// several bands, every centre inside is covered exactly once. Along u and along 1 - v the
// square's sides lie between centres: at 25.6 and 230.4 texels of 256, 204 centres between;
// at 100 and 900 of 1000 (just above and below as binary32), 800.
TEST(CheckUvLayouts, AJitteredMeshTilesItsSquareExactly) {
    constexpr int kCells = 12;
    std::mt19937 random(20261230);
    // Under a quarter cell, so that every quad stays convex and both diagonals lie inside it.
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    const struct {
        int size;
        std::int64_t side;
    } grids[] = {{256, 204}, {1000, 800}};
    for (int round = 0; round < 20; ++round) {
        const auto& grid = grids[round % 2];
        SCOPED_TRACE("round " + std::to_string(round) + ", size " + std::to_string(grid.size));
        std::vector<LightmapVertex> uvs;
        for (int row = 0; row <= kCells; ++row) {
            for (int column = 0; column <= kCells; ++column) {
                const bool inner = row > 0 && row < kCells && column > 0 && column < kCells;
                const float du = inner ? jitter(random) : 0.0f;
                const float dv = inner ? jitter(random) : 0.0f;
                uvs.push_back({0.1f + 0.8f * (static_cast<float>(column) + du) / kCells,
                               0.1f + 0.8f * (static_cast<float>(row) + dv) / kCells});
            }
        }
        // The sides: exactly 0.1 and 0.9 as binary32, as the corners above give them.
        for (LightmapVertex& uv : uvs) {
            if (std::abs(uv.u - 0.9f) < 1e-6f) uv.u = 0.9f;
            if (std::abs(uv.v - 0.9f) < 1e-6f) uv.v = 0.9f;
        }
        std::vector<Triangle> triangles;
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                const auto at = [](int r, int c) {
                    return static_cast<std::uint16_t>(r * (kCells + 1) + c);
                };
                const std::uint16_t a = at(row, column), b = at(row, column + 1),
                                    c = at(row + 1, column + 1), d = at(row + 1, column);
                if (random() % 2 == 0) {
                    triangles.push_back({a, b, c});
                    triangles.push_back({a, c, d});
                } else {
                    triangles.push_back({a, b, d});
                    triangles.push_back({d, b, c});  // the other winding
                }
            }
        }
        const UvLayoutStats stats =
            OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, triangles))), grid.size);
        EXPECT_EQ(stats.coveredTexels, grid.side * grid.side);
        EXPECT_EQ(stats.overlapTexels, 0);
        EXPECT_EQ(stats.overlappingTriangles, 0);
        EXPECT_EQ(stats.triangles, 2 * kCells * kCells);
    }
}

TEST(CheckUvLayouts, TheSameTriangleTwiceOverlapsWholly) {
    // The right triangle with legs of 16 texels from (2, 2) in u, v. Its long side runs through
    // 16 centres and is a right side once v is flipped, so it keeps 15 + 14 + ... + 1 of them.
    const std::vector<LightmapVertex> uvs{{Twentieths(2), Twentieths(2)},
                                          {Twentieths(18), Twentieths(2)},
                                          {Twentieths(2), Twentieths(18)}};
    const UvLayoutStats stats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {2, 1, 0}}))), 20);
    EXPECT_EQ(stats.coveredTexels, 120);
    EXPECT_EQ(stats.overlapTexels, 120);
    EXPECT_EQ(stats.overlapPercent, 100.0);
    EXPECT_EQ(stats.overlappingTriangles, 2);
}

// A third triangle beside two overlapping ones owns no overlapped texel.
TEST(CheckUvLayouts, OnlyTrianglesOwningAnOverlappedTexelCountAsOverlapping) {
    const std::vector<LightmapVertex> uvs{
        {Twentieths(2), Twentieths(2)},   {Twentieths(10), Twentieths(2)},
        {Twentieths(2), Twentieths(10)},  {Twentieths(6), Twentieths(6)},
        {Twentieths(12), Twentieths(12)}, {Twentieths(18), Twentieths(12)},
        {Twentieths(12), Twentieths(18)}};
    // The first two share the square of centres (2..5, 2..5) where both cover them.
    const UvLayoutStats stats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {0, 1, 3}, {4, 5, 6}}))), 20);
    EXPECT_EQ(stats.overlappingTriangles, 2);
    EXPECT_GT(stats.overlapTexels, 0);
    EXPECT_LT(stats.overlapTexels, stats.coveredTexels);
}

TEST(CheckUvLayouts, CountsVerticesOutsideThePage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        LightmapVertex corner;
        std::int64_t outside;
    } cases[] = {
        {"u = 1.5", {1.5f, 0.5f}, 1},
        {"u below 0", {-0.25f, 0.5f}, 1},
        {"v = 1.2 (written 1 - v = -0.2)", {0.5f, 1.2f}, 1},
        {"v below 0 (written above 1)", {0.5f, -0.01f}, 1},
        {"both outside: still one vertex", {2.0f, 3.0f}, 1},
        {"on the page's corner", {1.0f, 0.0f}, 0},
        {"not a number", {nan, 0.5f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LightmapVertex> uvs{{0.1f, 0.1f}, {0.4f, 0.1f}, c.corner};
        const UvLayoutStats stats =
            OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}}))), 64);
        EXPECT_EQ(stats.outsideUv, c.outside);
        EXPECT_EQ(stats.vertices, 3);
    }
}

// Part of a triangle outside the page is clipped: a triangle lying half beyond u = 1 covers
// about half its area, and one wholly outside covers nothing.
TEST(CheckUvLayouts, ClipsTrianglesToThePage) {
    const std::vector<LightmapVertex> half{{Twentieths(10), Twentieths(2)},
                                           {Twentieths(30), Twentieths(2)},
                                           {Twentieths(30), Twentieths(12)},
                                           {Twentieths(10), Twentieths(12)}};
    const UvLayoutStats halfStats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(half, {{0, 1, 2}, {0, 2, 3}}))), 20);
    EXPECT_EQ(halfStats.coveredTexels, 10 * 10);
    EXPECT_EQ(halfStats.outsideUv, 2);

    const std::vector<LightmapVertex> beyond{{1.5f, 0.5f}, {2.5f, 0.5f}, {2.0f, 0.9f}};
    const UvLayoutStats beyondStats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(beyond, {{0, 1, 2}}))), 20);
    EXPECT_EQ(beyondStats.coveredTexels, 0);
    EXPECT_EQ(beyondStats.outsideUv, 3);
}

TEST(CheckUvLayouts, CountsTrianglesOfZeroArea) {
    // Binary fractions, so that 1 - v keeps the three on one line exactly.
    const std::vector<LightmapVertex> uvs{
        {0.125f, 0.125f}, {0.5f, 0.5f}, {0.875f, 0.875f}, {0.875f, 0.125f}};
    // A repeated corner, three corners on a line, and one proper triangle.
    const UvLayoutStats stats =
        OnlyPage(Load(OneMaterialTag(UvMaterial(uvs, {{0, 0, 3}, {0, 1, 2}, {0, 3, 2}}))), 64);
    EXPECT_EQ(stats.degenerate, 2);
    EXPECT_EQ(stats.triangles, 3);
    EXPECT_GT(stats.coveredTexels, 0);
}

// The corners as the OBJ writes them, u and 1 - v: stores v = 1 - w, which gives back w for
// the values below (either w is far from 1 or 1 - w is exact).
LightmapVertex Written(float u, float w) {
    return {u, 1.0f - w};
}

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

// A square chart of its own material: texels `left` to `left` + 4 (excluded) of rows 2 to 5 on a
// 16-texel page, and in 3D a square of `side` world units.
Material SquareChart(float left, float side) {
    const auto at = [](float texels) { return texels / 16.0f; };
    Material material = UvMaterial({Written(at(left), at(2)), Written(at(left + 4), at(2)),
                                    Written(at(left + 4), at(6)), Written(at(left), at(6))},
                                   {{0, 1, 2}, {0, 2, 3}});
    material.vertices = {
        {{0, 0, 0}, {}}, {{side, 0, 0}, {}}, {{side, side, 0}, {}}, {{0, side, 0}, {}}};
    return material;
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

// ---------------------------------------------------------------------------------------------
// Tags that end early: the check sees the texture lines the OBJ holds.

// A quad of two triangles whose file ends inside its lightmap vertex records.
TEST(CheckUvLayouts, ATagCutInsideItsLightmapVertexRecords) {
    const Material quad = UvMaterial({{Twentieths(2), Twentieths(2)},
                                      {Twentieths(18), Twentieths(2)},
                                      {Twentieths(18), Twentieths(18)},
                                      {Twentieths(2), Twentieths(18)}},
                                     {{2, 1, 0}, {3, 2, 0}});
    fixture::Layout layout;
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(OneMaterialTag(quad), &layout);
    const std::size_t records = layout.vertexDataOffsets[0][0] + 4 * 56;
    ASSERT_LT(layout.triangleBlockOffset, records);  // the cut leaves the triangles whole
    const struct {
        const char* name;
        std::size_t length;
        std::int64_t noUv;
        std::int64_t covered;
    } cases[] = {
        {"all four records", records + 4 * 20, 0, 16 * 16},
        // The fourth record's v would run past the end: its texture line is left out, so the
        // second face names a texture line the file lacks. The first triangle keeps the
        // diagonal, a left side for it once v is flipped: 16 + 15 + ... + 1 centres.
        {"the fourth record's v cut", records + 3 * 20 + 18, 1, 136},
        {"three records", records + 3 * 20, 1, 136},
        {"the second record cut", records + 20 + 10, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(c.length));
        const UvLayoutStats stats = OnlyPage(Load(cut), 20);
        EXPECT_EQ(stats.triangles, 2);
        EXPECT_EQ(stats.noUvTriangles, c.noUv);
        EXPECT_EQ(stats.coveredTexels, c.covered);
        EXPECT_EQ(stats.overlapTexels, 0);
    }
}

// What a reader of the OBJ text finds per group: its face lines, the faces naming a texture
// line the file lacks or the fixed "vt 0 0", and the faces whose three corners are one vertex.
struct ObjGroupFigures {
    std::int64_t faces = 0;
    std::int64_t noUv = 0;
    std::int64_t sameCorner = 0;
};

std::vector<ObjGroupFigures> ReadObjGroups(const std::string& text) {
    std::vector<std::string> textureLines;
    std::vector<ObjGroupFigures> groups;
    std::istringstream lines(text);
    std::vector<std::array<long, 3>> faces;  // texture indices, per group in order
    std::vector<std::size_t> faceGroups;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("g ", 0) == 0) groups.emplace_back();
        if (line.rfind("vt ", 0) == 0) textureLines.push_back(line);
        if (line.rfind("f ", 0) == 0) {
            std::array<long, 3> texture{};
            std::istringstream corners(line.substr(2));
            for (long& index : texture) {
                long position = 0, normal = 0;
                char slash = 0;
                corners >> position >> slash >> index >> slash >> normal;
            }
            faces.push_back(texture);
            faceGroups.push_back(groups.size() - 1);
        }
    }
    for (std::size_t k = 0; k < faces.size(); ++k) {
        ObjGroupFigures& group = groups[faceGroups[k]];
        ++group.faces;
        bool noUv = false;
        for (const long index : faces[k]) {
            noUv = noUv || index > static_cast<long>(textureLines.size()) ||
                   textureLines[static_cast<std::size_t>(index) - 1] == "vt 0 0";
        }
        group.noUv += noUv;
        group.sameCorner += faces[k][0] == faces[k][1] && faces[k][1] == faces[k][2];
    }
    return groups;
}

// A many-material tag cut at several places: the triangles, those without UV and the
// degenerate ones agree with what the OBJ built from the same cut tag holds.
TEST(CheckUvLayouts, AgreesWithTheObjOfATagCutAnywhere) {
    // Two materials of 3,000 vertices with random coordinates in each of three lightmaps.
    Material sample = fixture::LargeTag(3000, 1).lightmaps[0].materials[0];
    sample.path.clear();  // a path of length 0 may start past the end of a cut tag
    Tag tag;
    tag.lightmaps.assign(3, fixture::Lightmap{{sample, sample}, {}});
    fixture::Layout layout;
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(tag, &layout);
    const std::size_t records = 56 * 3000;  // from a material's first byte to its records
    const std::size_t cuts[] = {whole.size(),
                                layout.vertexDataOffsets[2][1] + records + 20 * 300 + 7,
                                layout.vertexDataOffsets[2][1] + records + 20 * 2999 + 18,
                                layout.vertexDataOffsets[2][0] + records + 20 * 1000,
                                layout.vertexDataOffsets[2][0] + 56 * 100,  // in its vertices
                                layout.vertexDataOffsets[1][0] + records + 20 * 2000 + 13};
    for (const std::size_t length : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(length));
        const LoadedTag loaded = Load(cut);
        NoProgress progress;
        const std::vector<ObjGroupFigures> groups =
            ReadObjGroups(BuildObjText(loaded.image, loaded.set, progress).text);
        const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 64);
        ASSERT_EQ(pages.size(), groups.size());
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("lightmap " + std::to_string(n));
            EXPECT_EQ(pages[n].triangles, groups[n].faces);
            EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
            EXPECT_EQ(pages[n].degenerate, groups[n].sameCorner);
        }
        std::int64_t noUv = 0;
        for (const UvLayoutStats& page : pages) noUv += page.noUvTriangles;
        EXPECT_EQ(noUv > 0, length < whole.size());
    }
}

// Every prefix of a tag that loads gets the figures its OBJ holds, and a picture of each page.
TEST(CheckUvLayouts, EveryPrefixOfATagAgreesWithItsObj) {
    Tag tag = fixture::FourMaterialTag();
    tag.lightmaps[1].materials[0].lightmapVertices.pop_back();  // a vertex without a record
    for (fixture::Lightmap& lightmap : tag.lightmaps) {
        for (Material& material : lightmap.materials) material.path.clear();
    }
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(tag);
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<std::uint8_t> prefix(whole.begin(),
                                               whole.begin() + static_cast<std::ptrdiff_t>(length));
        LoadedTag loaded;
        try {
            loaded = Load(prefix);
        } catch (const TagRefused&) {
            continue;  // the loader's business, tested with the loader
        }
        if (loaded.set.lightmaps.empty()) continue;
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        NoProgress progress;
        const std::vector<ObjGroupFigures> groups =
            ReadObjGroups(BuildObjText(loaded.image, loaded.set, progress).text);
        const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 16);
        ASSERT_EQ(pages.size(), groups.size());
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(pages[n].triangles, groups[n].faces);
            EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
            // A cut inside a v can also make three distinct corners fall on one line.
            EXPECT_GE(pages[n].degenerate, groups[n].sameCorner);
            const UvLayoutPage page =
                DrawUvLayout(loaded.image, loaded.set, static_cast<std::int32_t>(n), 16);
            EXPECT_EQ(page.stats.coveredTexels, pages[n].coveredTexels);
            EXPECT_EQ(page.picture.pixels.size(), 16u * 16u * 4u);
        }
        ++checked;
    }
    EXPECT_GT(checked, whole.size() / 4);  // most prefixes load: the test saw them
}

// A hand-made set whose offsets point before the file: the records that would begin before it
// are left out of the OBJ and of the check alike.
TEST(CheckUvLayouts, AgreesWithTheObjOfOffsetsBeforeTheFile) {
    LoadedTag loaded = Load(fixture::FourMaterialTag());
    for (Lightmap& lightmap : loaded.set.lightmaps) {
        for (LightmapMaterial& material : lightmap.materials) {
            material.vertexDataOffset = -56.0 * 2 - 20;
            material.triangleByteOffset = -6.0 - 3;
            material.triangleByteLength = 6 * 5;  // three records from byte 3 on
        }
    }
    NoProgress progress;
    const ObjText obj = BuildObjText(loaded.image, loaded.set, progress);
    const std::vector<ObjGroupFigures> groups = ReadObjGroups(obj.text);
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 16);
    ASSERT_EQ(pages.size(), groups.size());
    std::int64_t faces = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        EXPECT_EQ(pages[n].triangles, groups[n].faces);
        EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
        faces += groups[n].faces;
    }
    EXPECT_GT(obj.linesLeftOut, 0);
    EXPECT_GT(faces, 0);
}

// A material that claims a hundred million triangles past the end of a small tag: the OBJ
// repeats one face line for all of them, and the check counts them without visiting each.
TEST(CheckUvLayouts, TrianglesClaimedPastTheEndAreCountedTogether) {
    Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].triangleCount = 100'000'000;
    const LoadedTag loaded = Load(tag);
    const UvLayoutStats stats = OnlyPage(loaded, 1024);
    EXPECT_EQ(stats.triangles, 100'000'000);
    // The records within the file read its other bytes as corners, mostly vertices it does not
    // have; all the others read vertex 0 three times.
    const auto recordsInFile = static_cast<std::int64_t>(loaded.image.bytes.size() / 6);
    EXPECT_GE(stats.degenerate, 100'000'000 - recordsInFile);
    EXPECT_LT(stats.noUvTriangles, recordsInFile);
    EXPECT_GT(stats.noUvTriangles, 0);
}

// ---------------------------------------------------------------------------------------------
// The picture.

struct Pixel {
    std::uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const RgbaImage& image, int column, int row) {
    const std::uint8_t* p =
        image.pixels.data() + (static_cast<std::size_t>(row) * image.width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool IsStrongRed(const Pixel& p) {
    return p.r >= 200 && p.g <= 60 && p.b <= 60 && p.a == 255;
}

// An edge drawn over an overlapped texel: pale red, redder than any other edge.
bool IsPaleRed(const Pixel& p) {
    return p.r >= 240 && p.g >= 150 && p.g <= 210 && p.b >= 150 && p.b <= 210 && p.a == 255;
}

TEST(DrawUvLayout, PngShowsTheOverlapInRedWhereItIs) {
    // One triangle twice near the page's (0, 0) in u, v as stored; the OBJ writes 1 - v, so it
    // lies in the picture's top left. A second, single triangle lies in the bottom right.
    const std::vector<LightmapVertex> uvs{{0.05f, 0.05f}, {0.45f, 0.05f}, {0.05f, 0.45f},
                                          {0.60f, 0.60f}, {0.95f, 0.60f}, {0.60f, 0.95f}};
    const LoadedTag loaded =
        Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {0, 1, 2}, {3, 4, 5}})));
    for (const int size : {64, 100}) {
        SCOPED_TRACE(size);
        const UvLayoutPage page = DrawUvLayout(loaded.image, loaded.set, 0, size);
        EXPECT_EQ(page.stats.overlappingTriangles, 2);
        const RgbaImage png = testing::DecodePng(EncodePng(page.picture));
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        EXPECT_EQ(png.pixels, page.picture.pixels);

        const auto pixelOf = [size](float u, float v) {
            return std::array<int, 2>{static_cast<int>(u * size), static_cast<int>(v * size)};
        };
        const auto [overlapColumn, overlapRow] = pixelOf(0.15f, 0.15f);
        const auto [singleColumn, singleRow] = pixelOf(0.7f, 0.7f);
        const auto [emptyColumn, emptyRow] = pixelOf(0.7f, 0.2f);
        const Pixel overlap = At(png, overlapColumn, overlapRow);
        const Pixel single = At(png, singleColumn, singleRow);
        const Pixel empty = At(png, emptyColumn, emptyRow);
        EXPECT_TRUE(IsStrongRed(overlap));
        EXPECT_FALSE(IsStrongRed(single));
        EXPECT_FALSE(IsStrongRed(empty));
        EXPECT_NE(single, empty);  // filled against background
        // Mirrored in v the overlap's place is empty: the page's (0, 0) is at the bottom left.
        EXPECT_EQ(At(png, overlapColumn, size - 1 - overlapRow), empty);
        // The frame differs from the background inside it.
        EXPECT_NE(At(png, 0, size / 2), empty);
        EXPECT_NE(At(png, size / 2, size - 1), empty);
    }
}

// Every overlapped texel is red in the picture, pale red under an edge, and no other is.
TEST(DrawUvLayout, RedTexelsAreTheOverlappedOnes) {
    const std::vector<LightmapVertex> uvs{{0.1f, 0.1f}, {0.8f, 0.2f}, {0.3f, 0.9f}, {0.9f, 0.9f}};
    const LoadedTag loaded =
        Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {1, 3, 2}, {0, 1, 3}})));
    const UvLayoutPage page = DrawUvLayout(loaded.image, loaded.set, 0, 128);
    std::int64_t red = 0;
    for (int row = 1; row < 127; ++row) {
        for (int column = 1; column < 127; ++column)
            red += IsStrongRed(At(page.picture, column, row)) ||
                   IsPaleRed(At(page.picture, column, row));
    }
    EXPECT_GT(page.stats.overlapTexels, 0);
    EXPECT_EQ(red, page.stats.overlapTexels);  // the overlap lies inside the frame
    EXPECT_EQ(page.stats.overlapTexels,
              CheckUvLayouts(loaded.image, loaded.set, 128)[0].overlapTexels);
}

bool IsOrange(const Pixel& p) {
    return p.r >= 200 && p.g >= 100 && p.g <= 180 && p.b <= 60;
}

// Counts the pixels of the page (inside the frame) that `is` accepts.
template <typename Is>
std::int64_t CountPixels(const RgbaImage& picture, int size, Is is) {
    std::int64_t count = 0;
    for (int row = 1; row < size - 1; ++row) {
        for (int column = 1; column < size - 1; ++column) count += is(At(picture, column, row));
    }
    return count;
}

Tag TwoChartTag(float secondLeft) {
    Tag tag;
    tag.lightmaps = {fixture::Lightmap{{SquareChart(2, 2), SquareChart(secondLeft, 4)}, {}}};
    return tag;
}

// Bleeding texels get their colour, as many as the figure says; a page without a gutter gets
// none.
TEST(UvPicture, BleedingTexelsAreOrange) {
    for (const float secondLeft : {6.5f, 7.0f}) {
        SCOPED_TRACE(secondLeft);
        const LoadedTag loaded = Load(TwoChartTag(secondLeft));
        const UvLayoutSource source(loaded.image, loaded.set);
        const CheckedUvPage page = CheckUvPage(source, 0, {16});
        const RgbaImage picture = UvPicture(page, {});
        EXPECT_EQ(CountPixels(picture, 16, IsOrange), page.Stats().bleedTexels);
        EXPECT_EQ(page.Stats().bleedTexels > 0, secondLeft < 7.0f);
        UvPictureView withoutBleed;
        withoutBleed.bleed = false;
        EXPECT_EQ(CountPixels(UvPicture(page, withoutBleed), 16, IsOrange), 0);
    }
}

// The material and chart under a texel, and the chart drawn highlighted.
TEST(UvHitsAtTexel, NameTheMaterialAndChartAndHighlightIt) {
    const LoadedTag loaded = Load(TwoChartTag(9));
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {16});
    const std::vector<UvHit> first = UvHitsAtTexel(page, 3, 3);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].material, 0);
    EXPECT_EQ(first[0].chart, 0);
    ASSERT_NE(first[0].displayName, nullptr);
    EXPECT_EQ(*first[0].displayName, loaded.set.lightmaps[0].materials[0].displayName);
    const std::vector<UvHit> second = UvHitsAtPoint(page, 10.5 / 16, 4.5 / 16);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].material, 1);
    EXPECT_EQ(second[0].chart, 1);
    EXPECT_TRUE(UvHitsAtTexel(page, 7, 3).empty());   // the gutter
    EXPECT_TRUE(UvHitsAtTexel(page, 16, 3).empty());  // off the page
    EXPECT_TRUE(UvHitsAtPoint(page, -0.1, 0.5).empty());

    UvPictureView view;
    view.highlightChart = 1;
    const RgbaImage plain = UvPicture(page, {});
    const RgbaImage highlighted = UvPicture(page, view);
    // Texel (10, 4) is picture row 11; texel (3, 4) belongs to the other chart.
    EXPECT_NE(At(highlighted, 10, 11), At(plain, 10, 11));
    EXPECT_EQ(At(highlighted, 3, 11), At(plain, 3, 11));
}

// The density view colours charts of different density differently; the legend strip below
// the page names it; a page with triangles but no texture coordinates says so.
TEST(UvPicture, DensityLegendAndMissingCoordinates) {
    const LoadedTag loaded = Load(TwoChartTag(9));
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {64});
    UvPictureView density;
    density.density = true;
    const RgbaImage heat = UvPicture(page, density);
    // On 64 texels the squares hold rows 8..23, the first columns 8..23 and the second 36..51:
    // texel row 12 is picture row 51.
    const Pixel denser = At(heat, 4 * 4 + 6, 63 - 12);
    const Pixel sparser = At(heat, 9 * 4 + 6, 63 - 12);
    EXPECT_NE(denser, sparser);
    EXPECT_NE(denser, At(UvPicture(page, {}), 4 * 4 + 6, 63 - 12));

    UvPictureView legend;
    legend.legend = true;
    const RgbaImage withLegend = UvPicture(page, legend);
    // The legend has a width of its own, wider than so small a page: 66 columns of 6 pixels.
    EXPECT_EQ(withLegend.width, 66 * 6 + 4);
    ASSERT_GT(withLegend.height, 64);
    const auto bright = [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    std::int64_t textPixels = 0;
    for (int row = 64; row < withLegend.height; ++row) {
        for (int column = 0; column < 64; ++column)
            textPixels += bright(At(withLegend, column, row));
    }
    EXPECT_GT(textPixels, 0);

    Material bare = SquareChart(2, 2);
    bare.lightmapVertices.clear();
    const LoadedTag noUv = Load(OneMaterialTag(bare));
    const CheckedUvPage blank = CheckUvPage(UvLayoutSource(noUv.image, noUv.set), 0, {64});
    EXPECT_GT(CountPixels(UvPicture(blank, {}), 64, bright), 0);
    EXPECT_EQ(CountPixels(UvPicture(page, {}), 64, bright), 0);
}

// Where an edge leaves the page, the border is marked.
TEST(UvPicture, MarksWhereCoordinatesLeaveThePage) {
    const auto marked = [](const RgbaImage& picture) {
        std::int64_t count = 0;
        for (int row = 0; row < 32; ++row) {
            const Pixel p = At(picture, 31, row);
            count += p.r > 200 && p.g < 120 && p.b > 200;
        }
        return count;
    };
    const LoadedTag inside = Load(OneMaterialTag(
        UvMaterial({Written(0.2f, 0.2f), Written(0.8f, 0.2f), Written(0.5f, 0.8f)}, {{0, 1, 2}})));
    const LoadedTag off = Load(OneMaterialTag(
        UvMaterial({Written(0.2f, 0.2f), Written(1.8f, 0.3f), Written(0.5f, 0.8f)}, {{0, 1, 2}})));
    EXPECT_EQ(marked(UvPicture(CheckUvPage(UvLayoutSource(inside.image, inside.set), 0, {32}), {})),
              0);
    EXPECT_GT(marked(UvPicture(CheckUvPage(UvLayoutSource(off.image, off.set), 0, {32}), {})), 0);
}

// The --overlaps lines name the culprits: the two squares overlapping by a column share its
// four texels, and that column with the one on each side of it bleeds (12 texels); a gutter
// of one texel gives no line; the same two squares as one material pair it with itself.
TEST(UvOverlapPairs, NameTheMaterialsThatOverlapOrBleed) {
    const auto linesOf = [](const Tag& tag) {
        const LoadedTag loaded = Load(tag);
        const UvLayoutSource source(loaded.image, loaded.set);
        return UvOverlapsLines(0, UvOverlapPairs(CheckUvPage(source, 0, {16})));
    };
    EXPECT_EQ(linesOf(TwoChartTag(5)), "0\t0_page\t1_page\t4\t12\n");
    EXPECT_EQ(linesOf(TwoChartTag(7)), "");

    const Material a = SquareChart(2, 2);
    const Material b = SquareChart(5, 4);
    Material both = a;
    both.vertices.insert(both.vertices.end(), b.vertices.begin(), b.vertices.end());
    both.lightmapVertices.insert(both.lightmapVertices.end(), b.lightmapVertices.begin(),
                                 b.lightmapVertices.end());
    both.triangles = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    EXPECT_EQ(linesOf(OneMaterialTag(both)), "0\t0_page\t0_page\t4\t12\n");
    EXPECT_EQ(UvOverlapsHeader(true),
              "tag\tlightmap\tmaterial_a\tmaterial_b\toverlap_texels\tbleed_texels\n");
}

TEST(TsvField, EscapesWhatWouldSplitALineOrAColumn) {
    EXPECT_EQ(TsvField("plain_name 1"), "plain_name 1");
    EXPECT_EQ(TsvField("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
    EXPECT_EQ(TsvField("C:\\levels\\x"), "C:\\\\levels\\\\x");
}

TEST(EncodePng, RefusesPixelsThatDoNotMatchTheSize) {
    RgbaImage image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(4 * 4 * 4 - 1, 0);
    EXPECT_THROW(EncodePng(image), std::invalid_argument);
    image.pixels.push_back(0);
    EXPECT_EQ(testing::DecodePng(EncodePng(image)).width, 4);
}

// The runs packer packs bands of 64 rows, side by side: a picture of several bands, with runs
// of one byte and of one pixel across the bands' borders, with and without alpha, of more than
// 256 colours (RGB or RGBA) or of fewer (a palette, transparent or not), decodes to its
// pixels, carries the Adler-32 of the bytes it inflates to and is the same file on one thread
// or several.
TEST(EncodePng, PacksBandsOfRowsIntoOneStream) {
    struct Case {
        bool opaque;
        bool manyColours;
        int colourType;
        std::size_t bytesPerPixel;
    };
    for (const Case& c : {Case{true, true, 2, 3}, Case{false, true, 6, 4}, Case{true, false, 3, 1},
                          Case{false, false, 3, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.opaque << c.manyColours);
        const bool opaque = c.opaque;
        RgbaImage image;
        image.width = 37;
        image.height = 3 * 64 + 5;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* p =
                    image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
                // Flat rows, stripes of two colours and a few lone pixels.
                const bool stripe = y % 50 > 40 && (x / 3) % 2 == 0;
                p[0] = stripe ? 200 : 30;
                p[1] = static_cast<std::uint8_t>((x * y) % 97 == 0 ? 255 : 60);
                p[2] = static_cast<std::uint8_t>(c.manyColours ? y : y / 64 * 40);
                p[3] = opaque || x != y ? 255 : 128;
            }
        }
        const std::string png = EncodePng(image);
        EXPECT_EQ(EncodePng(image, kPngRuns, 4), png);
        EXPECT_EQ(testing::DecodePng(png).pixels, image.pixels);
        const std::string stream = testing::ZlibStream(png);
        const std::string bytes = testing::Inflate(stream);
        ASSERT_GT(png.size(), 25u);
        EXPECT_EQ(static_cast<int>(png[25]), c.colourType);  // IHDR's colour type
        EXPECT_EQ(png.find("tRNS") != std::string::npos, c.colourType == 3 && !opaque);
        ASSERT_EQ(bytes.size(), (image.width * c.bytesPerPixel + 1) * image.height);
        std::uint32_t a = 1, b = 0;
        for (const char c : bytes) {
            a = (a + static_cast<unsigned char>(c)) % 65521;
            b = (b + a) % 65521;
        }
        ASSERT_GE(stream.size(), 4u);
        std::uint32_t stored = 0;
        for (std::size_t k = stream.size() - 4; k < stream.size(); ++k)
            stored = (stored << 8) | static_cast<unsigned char>(stream[k]);
        EXPECT_EQ(stored, (b << 16) | a);
    }
}

}  // namespace
}  // namespace quarvel
