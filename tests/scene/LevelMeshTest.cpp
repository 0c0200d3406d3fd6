// The 3D view's triangles against the OBJ the converter writes, and their colours against the
// UV check's own figures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "export/ObjText.h"
#include "fixture/LevelTag.h"
#include "loader/LoadedTag.h"
#include "scene/LevelMesh.h"
#include "scene/SceneColours.h"
#include "scene/SceneTag.h"
#include "uvlayout/TriangleVerdicts.h"

namespace quarvel {
namespace {

// Goes through the tag's built bytes instead of filling a LoadedTag by hand, so the tests work on
// what the loader makes of them.
LoadedTag Load(const fixture::Tag& tag) {
    NoNames names;
    return LoadTagFromImage(fixture::BuildTagImage(tag), names);
}

// The v and vt lines of an OBJ text, and its faces' corners (from 0).
struct ObjLines {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<long, 3>> faces;
};
// Picks out only the line kinds that the tests compare. Other lines are passed over, and so is a
// blank one, which leaves the key empty.
ObjLines ReadObj(const std::string& text) {
    ObjLines obj;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "v") {
            auto& p = obj.positions.emplace_back();
            words >> p[0] >> p[1] >> p[2];
        } else if (key == "vt") {
            auto& uv = obj.uvs.emplace_back();
            words >> uv[0] >> uv[1];
        } else if (key == "f") {
            auto& face = obj.faces.emplace_back();
            for (long& corner : face) {
                std::string word;
                words >> word;
                // stol stops at the first character that does not belong to the number, so a
                // corner written as 7/7/7 reads as 7 and is kept as index 6.
                corner = std::stol(word) - 1;
            }
        }
    }
    return obj;
}

// The OBJ rounds to seven significant digits.
bool Near(float read, float held) {
    // Rounding to seven digits moves a value by at most 5e-7 of itself. For example 1234.5678 is
    // written as 1234.568, off by 0.0002 where about 0.0007 is allowed. A NaN on either side makes
    // the comparison false and so counts as a mismatch.
    return std::fabs(read - held) <= 6e-7f * std::fabs(held) + 1e-30f;
}

TEST(LevelMesh, CornersAreWhereTheObjsFaceLinesPoint) {
    fixture::Tag tag = fixture::LevelTag(20000, 4);
    // A corner past its material's vertices names the next material's first vertex line.
    fixture::Tag scene = testing::SceneTag();
    scene.lightmaps[0].materials[0].triangles.push_back({0, 1, 4});
    // Added after the generated lightmaps, so the stray corner has to be resolved in vertex
    // numbers that run on from theirs.
    tag.lightmaps.push_back(scene.lightmaps[0]);
    const LoadedTag loaded = Load(tag);
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    NoProgress progress;
    const ObjLines obj = ReadObj(BuildObjText(loaded.image, loaded.set, progress).text);

    // The loop below indexes the mesh by the OBJ's face numbers, so differing sizes must end the
    // test here. Corners are not shared between triangles: each triangle has nine position floats
    // of its own.
    ASSERT_EQ(mesh.TriangleCount(), obj.faces.size());
    ASSERT_EQ(mesh.positions.size(), 9 * obj.faces.size());
    std::size_t mismatches = 0;
    for (std::size_t t = 0; t < obj.faces.size(); ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            // One number from the face line looks up both the position and the UV. The use of at()
            // makes a face that points past the last line throw instead of reading beyond the
            // list.
            const auto& p = obj.positions.at(static_cast<std::size_t>(obj.faces[t][k]));
            const auto& uv = obj.uvs.at(static_cast<std::size_t>(obj.faces[t][k]));
            // Corner k of triangle t starts at 9t + 3k in the positions and at 6t + 2k in the UVs,
            // so corner 2 of triangle 1 is at 15 and 10.
            const float* held = mesh.positions.data() + 9 * t + 3 * k;
            const float* heldUv = mesh.uvs.data() + 6 * t + 2 * k;
            // Counted and checked once after the loop, so that a wrong mesh gives one failure and
            // not one for each corner.
            mismatches += !Near(p[0], held[0]) || !Near(p[1], held[1]) || !Near(p[2], held[2]) ||
                          !Near(uv[0], heldUv[0]) || !Near(uv[1], heldUv[1]);
        }
    }
    EXPECT_EQ(mismatches, 0u);
    // The normals are the faces' own, of unit length.
    for (std::size_t c = 0; c < mesh.normals.size(); c += 3) {
        // The normals have three floats for each corner. The squared length will do for the check,
        // as it is 1 exactly where the length is.
        const float* n = mesh.normals.data() + c;
        ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << c;
    }
}

TEST(LevelMesh, EachTriangleKnowsItsPageMaterialAndChart) {
    const LoadedTag loaded = Load(testing::SceneTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    // There is one entry more than there are pages: page p has the triangles from pageFirst[p] up
    // to, but not including, pageFirst[p + 1]. Here that is two pages of four.
    EXPECT_EQ(mesh.pageFirst, (std::vector<std::uint32_t>{0, 4, 8}));
    // The base is added to a page's own chart numbers to make them unique in the level, so chart 0
    // of page 1 has the key 2.
    EXPECT_EQ(mesh.pageChartBase, (std::vector<std::uint32_t>{0, 2}));
    std::vector<std::uint32_t> materials, charts;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        // All three corners carry the triangle's keys.
        EXPECT_EQ(mesh.materials[3 * t], mesh.materials[3 * t + 2]);
        EXPECT_EQ(mesh.charts[3 * t], mesh.charts[3 * t + 1]);
        materials.push_back(mesh.materials[3 * t]);
        charts.push_back(mesh.charts[3 * t]);
        EXPECT_EQ(PageOfTriangle(mesh, t), t < 4 ? 0 : 1);
    }
    // Material keys run on across the pages too: triangle 4, the first of page 1, has material 2
    // and not 0.
    EXPECT_EQ(materials, (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(charts, (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_FALSE(mesh.bounds.empty);
    EXPECT_EQ(mesh.bounds.low, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(mesh.bounds.high, (std::array<double, 3>{2200, 400, 0}));
}

// The colour of each triangle's first corner.
std::vector<std::uint32_t> TriangleColours(const std::vector<std::uint32_t>& corners) {
    std::vector<std::uint32_t> colours;
    for (std::size_t c = 0; c < corners.size(); c += 3) {
        // The list has three entries for each triangle. The first is taken as the triangle's
        // colour after a check that the third agrees with it.
        EXPECT_EQ(corners[c], corners[c + 2]);
        colours.push_back(corners[c]);
    }
    return colours;
}

// Each page's verdicts count what its figures count, and the mesh's charts are the check's.
void ExpectVerdictsMatchTheFigures(const fixture::Tag& tag, std::vector<PageVerdicts>* kept) {
    const LoadedTag loaded = Load(tag);
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    for (std::int32_t page = 0; page < source.PageCount(); ++page) {
        SCOPED_TRACE(page);
        const CheckedUvPage checked = CheckUvPage(source, page, UvCheckOptions{});
        const std::vector<UvTriangleVerdict> verdicts = UvTriangleVerdicts(checked);
        std::int64_t overlapping = 0;
        // Overlaps are counted by triangle but bleeding by chart, so a set is used: a chart with
        // many bleeding triangles counts once, as it does in the page's figures.
        std::set<std::int64_t> bleeding;
        // Verdicts are numbered from 0 within their page, so verdict t belongs to the mesh's
        // triangle first + t.
        const std::uint32_t first = mesh.pageFirst[static_cast<std::size_t>(page)];
        ASSERT_EQ(verdicts.size(), mesh.pageFirst[static_cast<std::size_t>(page) + 1] - first);
        for (std::size_t t = 0; t < verdicts.size(); ++t) {
            overlapping += verdicts[t].overlapped;
            if (verdicts[t].bleeding) bleeding.insert(verdicts[t].chart);
            const std::uint32_t key = mesh.charts[3 * (first + t)];
            // Chart keys run across the level while a verdict's chart starts from 0 on its page,
            // so the page's base is taken off: key 3 with base 2 is chart 1. A triangle without a
            // chart has kNoChartKey in the mesh and -1 in its verdict, and the two are matched
            // here.
            EXPECT_EQ(key == kNoChartKey ? -1 : std::int64_t{key - mesh.pageChartBase[page]},
                      verdicts[t].chart);
        }
        EXPECT_EQ(overlapping, checked.Stats().overlappingTriangles);
        EXPECT_EQ(static_cast<std::int64_t>(bleeding.size()), checked.Stats().bleedingCharts);
        // kept may be null when only the checks are wanted. Pages are added in order, so entry n
        // belongs to page n. The 0 is the median density, which these checks do not work out.
        if (kept) kept->push_back({verdicts, 0});
    }
}

TEST(SceneColours, TheUvCheckPaintsWhatItsFiguresCount) {
    // A real-sized level of many overlaps and bleeds.
    ExpectVerdictsMatchTheFigures(fixture::LevelTag(20000, 6), nullptr);
    std::vector<PageVerdicts> verdicts;
    ExpectVerdictsMatchTheFigures(testing::SceneTag(), &verdicts);
    // The helper's mesh is gone when it returns, so the scene is loaded again. The kept verdicts
    // fit this mesh because the same tag gives the same order of triangles.
    const LoadedTag loaded = Load(testing::SceneTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    const std::uint32_t red = PackColour(kOverlapColour), orange = PackColour(kBleedColour);
    // Page 0's squares overlap (red wins over their bleed), page 1's only bleed.
    EXPECT_EQ(TriangleColours(CornerColours(ColourMode::uvCheck, mesh, verdicts)),
              (std::vector<std::uint32_t>{red, red, red, red, orange, orange, orange, orange}));
    // A page not checked stays neutral.
    verdicts[1].triangles.clear();
    // Triangle 5 is on page 1, whose verdicts have just been emptied, so it shows what a page
    // without verdicts is painted.
    EXPECT_EQ(TriangleColours(CornerColours(ColourMode::uvCheck, mesh, verdicts))[5],
              PackColour(kNeutralColour));
}

TEST(SceneColours, PagesMaterialsAndDensity) {
    const LoadedTag loaded = Load(testing::SceneTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    const auto palette = [](std::uint32_t n) { return PackColour(PaletteColour(n)); };
    // No verdicts are passed, because the page and material colours come from the mesh's own keys.
    EXPECT_EQ(TriangleColours(CornerColours(ColourMode::page, mesh, {})),
              (std::vector<std::uint32_t>{palette(0), palette(0), palette(0), palette(0),
                                          palette(1), palette(1), palette(1), palette(1)}));
    EXPECT_EQ(TriangleColours(CornerColours(ColourMode::material, mesh, {})),
              (std::vector<std::uint32_t>{palette(0), palette(0), palette(1), palette(1),
                                          palette(2), palette(2), palette(3), palette(3)}));
    std::set<std::uint32_t> distinct;
    for (std::uint32_t n = 0; n < 8; ++n) distinct.insert(palette(n));
    // A set drops duplicates, so a size of 8 means that no two of the first eight palette colours
    // are the same.
    EXPECT_EQ(distinct.size(), 8u);

    std::vector<PageVerdicts> gathered;
    for (std::int32_t page = 0; page < 2; ++page) {
        // The density colours need only the gathered triangles and the page's median, so the full
        // check of the page is not run here.
        gathered.push_back(
            {UvGatheredTriangles(source, page), UvGatheredMedianDensity(source, page)});
    }
    const std::vector<std::uint32_t> density =
        TriangleColours(CornerColours(ColourMode::density, mesh, gathered));
    for (std::size_t t = 0; t < 8; ++t) {
        // Each page of this scene has four triangles, so t / 4 is the page and t % 4 the place
        // within it: t = 6 is triangle 2 of page 1.
        const PageVerdicts& page = gathered[t / 4];
        EXPECT_EQ(density[t],
                  PackColour(UvHeatColour(page.triangles[t % 4].unitDensity, page.medianDensity)))
            << t;
    }
    EXPECT_EQ(density[0], PackColour(UvHeatColour(1, 1)));  // at its page's median
}

TEST(SceneColours, LegendsNameTheirColours) {
    const LoadedTag loaded = Load(testing::SceneTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const LevelMesh mesh = BuildLevelMesh(source);
    const std::string names[] = {"0_floor", "1_wall", "2_roof", "3_door"};
    // Holds pointers into names, which must outlive it. The place in the list is the material's
    // key, the same 0 to 3 that the mesh gives this scene's materials.
    const std::vector<const std::string*> byIndex = {&names[0], &names[1], &names[2], &names[3]};
    const auto texts = [&](ColourMode mode) {
        std::vector<std::string> all;
        for (const LegendEntry& entry : Legend(mode, mesh, byIndex, 512)) all.push_back(entry.text);
        return all;
    };
    EXPECT_EQ(texts(ColourMode::page), (std::vector<std::string>{"Lightmap_0", "Lightmap_1"}));
    EXPECT_EQ(texts(ColourMode::material),
              (std::vector<std::string>{"0_floor", "1_wall", "2_roof", "3_door"}));
    EXPECT_EQ(Legend(ColourMode::uvCheck, mesh, byIndex, 512).front().colour, kOverlapColour);
    // The size in this text is the 512 that was passed to Legend in the helper above.
    EXPECT_THAT(texts(ColourMode::checker).front(), ::testing::HasSubstr("512 x 512"));
    EXPECT_EQ(texts(ColourMode::density).size(), 4u);
}

}  // namespace
}  // namespace quarvel
