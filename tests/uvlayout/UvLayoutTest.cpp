// The UV check's coverage: which texel centres a triangle claims, once and exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "UvLayoutCases.h"

namespace quarvel {
namespace {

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

}  // namespace
}  // namespace quarvel
