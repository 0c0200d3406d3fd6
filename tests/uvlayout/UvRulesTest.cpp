// The UV check's rules that a snap or a resolution must not change: zero area, seams of float
// noise, overlaps smaller than a texel, and the densities' percentiles.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "reports/UvFiguresTable.h"
#include "uvlayout/AreaOverlap.h"
#include "uvlayout/PageState.h"
#include "uvlayout/UvInternals.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

using fixture::LightmapVertex;
using fixture::Material;
using fixture::Tag;
using fixture::Triangle;
using uvlayout::TexCoord;

using fixture::Load;

// The corners as the OBJ writes them, u and 1 - v (exact for the binary fractions below).
LightmapVertex Written(float u, float w) {
    return {u, 1.0f - w};
}

struct Figures {
    std::int64_t covered, overlap, overlapping, degenerate, charts, bleed, areaOverlap;
};

Figures FiguresOf(const Tag& tag, int size) {
    const LoadedTag loaded = Load(tag);
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, size);
    EXPECT_EQ(pages.size(), 1u);
    if (pages.empty()) return {};
    const UvLayoutStats& s = pages[0];
    return {s.coveredTexels, s.overlapTexels, s.overlappingTriangles, s.degenerate,
            s.charts,        s.bleedTexels,   s.areaOverlapTriangles};
}

void ExpectFigures(const Figures& got, const Figures& want) {
    const auto text = [](const Figures& f) {
        return "covered " + std::to_string(f.covered) + ", overlap " + std::to_string(f.overlap) +
               ", overlapping " + std::to_string(f.overlapping) + ", degenerate " +
               std::to_string(f.degenerate) + ", charts " + std::to_string(f.charts) + ", bleed " +
               std::to_string(f.bleed) + ", area overlap " + std::to_string(f.areaOverlap);
    };
    EXPECT_EQ(text(got), text(want));
}

Material WithPositions(std::vector<LightmapVertex> uvs, std::vector<fixture::Vertex> vertices,
                       std::vector<Triangle> triangles) {
    Material material = fixture::UvMaterial(std::move(uvs), std::move(triangles));
    material.vertices = std::move(vertices);
    return material;
}

// Three corners on one line exactly, which the snap at 64 texels moves off it: the triangle
// is degenerate and covers nothing, neither alone nor under another triangle.
const std::vector<LightmapVertex> kCollinear{Written(0.88226318359375f, 0.6455078125f),
                                             Written(0.790679931640625f, 0.81890869140625f),
                                             Written(0.6990966796875f, 0.9923095703125f)};

TEST(UvRules, ATriangleOfZeroAreaCoversNothingWhateverTheSnap) {
    ExpectFigures(FiguresOf(fixture::UvTag(kCollinear, {{0, 1, 2}}), 64), {0, 0, 0, 1, 1, 0, 0});

    // Under a large triangle, which then covers its texels alone: neither overlap nor bleed.
    const std::vector<LightmapVertex> cover{Written(0.5f, 0.5f), Written(1.5f, 0.5f),
                                            Written(0.5f, 1.5f)};
    std::vector<LightmapVertex> both = kCollinear;
    both.insert(both.end(), cover.begin(), cover.end());
    const Figures alone = FiguresOf(fixture::UvTag(cover, {{0, 1, 2}}), 64);
    ExpectFigures(FiguresOf(fixture::UvTag(both, {{0, 1, 2}, {3, 4, 5}}), 64),
                  {alone.covered, 0, 0, 1, 2, 0, 0});
}

// A wall of two quads side by side: the second's copy of the shared edge has the same
// positions, and texture coordinates `seam` away from the first's.
Tag WallOfTwoQuads(float seamU, float secondX) {
    const float u0 = 0.25f, u1 = 0.5f, u2 = 0.75f, low = 0.25f, high = 0.75f;
    const std::vector<LightmapVertex> uvs{Written(u0, low),  Written(u1, low),    Written(u1, high),
                                          Written(u0, high), Written(seamU, low), Written(u2, low),
                                          Written(u2, high), Written(seamU, high)};
    const std::vector<fixture::Vertex> positions{
        {{0, 0, 0}, {}},       {{1, 0, 0}, {}}, {{1, 0, 1}, {}}, {{0, 0, 1}, {}},
        {{secondX, 0, 0}, {}}, {{2, 0, 0}, {}}, {{2, 0, 1}, {}}, {{secondX, 0, 1}, {}}};
    return fixture::OneMaterialTag(
        WithPositions(uvs, positions, {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}));
}

TEST(UvRules, ASeamOfFloatNoiseDoesNotSplitAChart) {
    const float ulp = std::nextafter(0.5f, 1.0f);
    const struct {
        const char* name;
        float seamU;
        float secondX;
        std::int64_t charts;
        bool bleeds;
    } cases[] = {
        {"the same coordinates", 0.5f, 1, 1, false},
        {"one ulp apart, the same positions", ulp, 1, 1, false},
        {"one ulp apart, other positions", ulp, 1.5f, 2, true},
        // Half a texel at 16: the snap keeps them apart, so the seam is a real one.
        {"half a texel apart, the same positions", 0.5f + 1.0f / 32, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures figures = FiguresOf(WallOfTwoQuads(c.seamU, c.secondX), 16);
        EXPECT_EQ(figures.charts, c.charts);
        EXPECT_EQ(figures.bleed > 0, c.bleeds) << figures.bleed;
    }
}

// One ulp is below the snap at any size: the wall is one chart at the largest page too.
TEST(UvRules, ASeamOfFloatNoiseIsOneChartAtTheLargestSize) {
    const LoadedTag loaded = Load(WallOfTwoQuads(std::nextafter(0.5f, 1.0f), 1));
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, kMaxUvSize);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].charts, 1);
    EXPECT_EQ(pages[0].bleedTexels, 0);
}

TEST(UvRules, OverlapsSmallerThanATexelAreCountedByArea) {
    // The second triangle's edge lies 0.01 inside the first's hypotenuse (u + w = 0.6): a
    // sliver between u + w = 0.59 and 0.6 where, at 16 texels, no texel centre lies.
    const std::vector<LightmapVertex> uvs{Written(0.1f, 0.1f),  Written(0.5f, 0.1f),
                                          Written(0.1f, 0.5f),  Written(0.49f, 0.1f),
                                          Written(0.1f, 0.49f), Written(0.6f, 0.6f)};
    const Tag tag = fixture::UvTag(uvs, {{0, 1, 2}, {3, 4, 5}});
    const Figures coarse = FiguresOf(tag, 16);
    EXPECT_EQ(coarse.overlap, 0);
    EXPECT_EQ(coarse.areaOverlap, 2);
    const Figures fine = FiguresOf(tag, 1024);
    EXPECT_GT(fine.overlap, 0);
    EXPECT_EQ(fine.areaOverlap, 2);
}

std::array<TexCoord, 3> Corners(std::array<float, 6> c) {
    return {TexCoord{c[0], c[1]}, TexCoord{c[2], c[3]}, TexCoord{c[4], c[5]}};
}

TEST(UvRules, InteriorsMeetOnlyByArea) {
    const auto unit = Corners({0, 0, 4, 0, 0, 4});
    const struct {
        const char* name;
        std::array<float, 6> other;
        bool meet;
    } cases[] = {
        {"the same triangle", {0, 0, 4, 0, 0, 4}, true},
        {"the same, the other way round", {0, 4, 4, 0, 0, 0}, true},
        {"sharing the hypotenuse", {4, 0, 4, 4, 0, 4}, false},
        {"sharing part of an edge, on its other side", {1, 0, 3, 0, 2, -1}, false},
        {"sharing a corner", {4, 0, 6, 0, 5, 1}, false},
        {"a corner on an edge, from outside", {2, 0, 3, -1, 1, -1}, false},
        {"a corner just inside an edge", {2, 0.001f, 3, -1, 1, -1}, true},
        {"wholly inside", {1, 1, 2, 1, 1, 2}, true},
        {"holding it wholly", {-1, -1, 10, -1, -1, 10}, true},
        {"crossing it, no corner inside", {-1, 1, 5, 1, 2, 3}, true},
        {"boxes meeting, triangles apart", {4, 4, 1, 4, 4, 1}, false},
        {"far apart", {10, 10, 11, 10, 10, 11}, false},
        // Slivers on the hypotenuse, their third corner one binary32 step off it.
        {"a sliver just inside the hypotenuse", {4, 0, 0, 4, 2, 2 - 0x1p-22f}, true},
        {"a sliver just outside the hypotenuse", {4, 0, 0, 4, 2, 2 + 0x1p-22f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uvlayout::InteriorsMeet(unit, Corners(c.other)), c.meet);
        EXPECT_EQ(uvlayout::InteriorsMeet(Corners(c.other), unit), c.meet);
    }
}

// The sweep marks exactly the triangles that some other meets, on layouts of many touching
// and crossing triangles: corners on a small lattice, with piles of one triangle repeated.
TEST(UvRules, TheSweepMarksWhatEveryPairWouldMark) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lattice(0, 6);
    for (int round = 0; round < 40; ++round) {
        std::vector<uvlayout::PageTriangle> triangles;
        while (triangles.size() < 60) {
            uvlayout::PageTriangle t;
            for (TexCoord& c : t.corners) c = {lattice(random) / 4.0f, lattice(random) / 4.0f};
            const auto& [a, b, d] = t.corners;
            t.zeroArea = (b.u - a.u) * (d.w - a.w) == (b.w - a.w) * (d.u - a.u);
            triangles.push_back(t);
            if (round % 4 == 0 && triangles.size() % 10 == 0) triangles.push_back(t);
        }
        std::vector<char> expected(triangles.size(), 0);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            for (std::size_t j = 0; j < triangles.size(); ++j) {
                if (i != j && !triangles[i].zeroArea && !triangles[j].zeroArea &&
                    uvlayout::InteriorsMeet(triangles[i].corners, triangles[j].corners)) {
                    expected[i] = 1;
                }
            }
        }
        std::int64_t count = 0;
        for (const char e : expected) count += e;
        EXPECT_EQ(uvlayout::MarkAreaOverlaps(triangles), count);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            EXPECT_EQ(triangles[i].areaOverlap, expected[i] != 0) << round << " " << i;
        }
    }
}

// The page's checked state carries each triangle's flag, for the pictures' rings.
TEST(UvRules, TheCheckedPageFlagsTheTrianglesThatOverlapByArea) {
    const std::vector<LightmapVertex> uvs{
        Written(0.1f, 0.1f),  Written(0.5f, 0.1f),  Written(0.1f, 0.5f),
        Written(0.49f, 0.1f), Written(0.1f, 0.49f), Written(0.6f, 0.6f),
        Written(0.7f, 0.7f),  Written(0.9f, 0.7f),  Written(0.7f, 0.9f)};
    const LoadedTag loaded = Load(fixture::UvTag(uvs, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {16});
    const auto& triangles = uvlayout::Internals::State(page).triangles;
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_TRUE(triangles[0].areaOverlap);
    EXPECT_TRUE(triangles[1].areaOverlap);
    EXPECT_FALSE(triangles[2].areaOverlap);
}

// Three triangles of densities 4, 8 and 16 texels per unit at 64 texels, of 3D areas 0.5, 0.5
// and 1: a percentile is the least density whose triangles with all below it hold its share
// of the area, so p50 is 8, where the running sum reaches half exactly.
TEST(UvRules, PercentilesAreTheLeastDensitiesReachingTheirShare) {
    const std::vector<LightmapVertex> uvs{
        Written(0, 0),     Written(0.0625f, 0), Written(0, 0.0625f),     // legs 1/16
        Written(0.25f, 0), Written(0.375f, 0),  Written(0.25f, 0.125f),  // legs 1/8
        Written(0.5f, 0),  Written(0.75f, 0),   Written(0.5f, 0.5f)};    // area 1/16
    const std::vector<fixture::Vertex> positions{{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{0, 1, 0}, {}},
                                                 {{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{0, 1, 0}, {}},
                                                 {{0, 0, 0}, {}}, {{2, 0, 0}, {}}, {{0, 1, 0}, {}}};
    const LoadedTag loaded = Load(
        fixture::OneMaterialTag(WithPositions(uvs, positions, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}})));
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 64);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].densityP5, 4.0);
    EXPECT_EQ(pages[0].densityP50, 8.0);
    EXPECT_EQ(pages[0].densityP95, 16.0);
}

std::string Printed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Legs of 0.001 (binary32) in 3D against legs of 1 in UV: about 999.99995 texels per unit and
// page, which binary32 rounds to 999.99994, a difference that shows at 1024 texels.
TEST(UvRules, DensitiesAreWorkedOutAndPrintedInDouble) {
    const std::vector<LightmapVertex> uvs{Written(0, 0), Written(1, 0), Written(0, 1)};
    const std::vector<fixture::Vertex> positions{
        {{0, 0, 0}, {}}, {{0.001f, 0, 0}, {}}, {{0, 0.001f, 0}, {}}};
    const LoadedTag loaded =
        Load(fixture::OneMaterialTag(WithPositions(uvs, positions, {{0, 1, 2}})));
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 1024);
    ASSERT_EQ(pages.size(), 1u);
    // sqrt(UV area / 3D area) x R, each step in binary64.
    const double legs = double(0.001f) * double(0.001f);
    const double density = std::sqrt(0.5 / (0.5 * legs)) * 1024;
    ASSERT_NE(Printed(density), Printed(double(static_cast<float>(density / 1024)) * 1024));
    EXPECT_EQ(pages[0].densityP50, density);
    const std::string line = UvStatsLine(pages[0]);
    EXPECT_NE(line.find("\t" + Printed(density) + "\t"), std::string::npos) << line;
}

TEST(UvRules, TheNewColumnComesLastSoThatOlderReadersKeepTheirs) {
    const std::string header = UvStatsHeader(false);
    EXPECT_EQ(header.substr(header.rfind("\tdensity_p95\t")),
              "\tdensity_p95\tarea_overlap_triangles\n");
    UvLayoutStats stats;
    stats.areaOverlapTriangles = 12345;
    const std::string line = UvStatsLine(stats);
    EXPECT_EQ(line.substr(line.rfind('\t')), "\t12345\n");
}

}  // namespace
}  // namespace quarvel
