// What the level's 3D view shows and does, without a window: picking at projected points, the
// links with the UV window, the colour modes, following the tag and damaged tags.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"
#include "frontend/LevelLinks.h"
#include "frontend/LevelViewModel.h"
#include "readers/Readers.h"
#include "scene/SceneTag.h"

namespace quarvel {
namespace {

LoadedTag Load(const fixture::Tag& tag) {
    NoNames names;
    return LoadTagFromImage(fixture::BuildTagImage(tag), names);
}

// The pixel a triangle's centre projects to.
std::array<double, 2> CentreOf(const LevelViewModel& view, std::size_t triangle) {
    const float* p = view.Mesh()->positions.data() + 9 * triangle;
    const Vec3 centre = {(p[0] + p[3] + p[6]) / 3.0, (p[1] + p[4] + p[7]) / 3.0,
                         (p[2] + p[5] + p[8]) / 3.0};
    return Project(view.Camera(), view.View(), centre).value();
}

TEST(LevelViewModel, APickNamesTheMaterialPageAndChartAtAProjectedPoint) {
    const LoadedTag tag = Load(testing::SceneTag());
    LevelViewModel view;
    view.Resize(1280, 800);
    view.Open(tag, "/levels/hall.scenario_structure_bsp");
    EXPECT_EQ(view.Title(), "Level 3D - hall.scenario_structure_bsp");
    EXPECT_EQ(view.Text(), "");
    ASSERT_NE(view.Mesh(), nullptr);
    const struct {
        std::uint32_t material;
        std::int32_t page;
        std::int64_t chart;
    } expected[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 1},
                    {2, 1, 0}, {2, 1, 0}, {3, 1, 1}, {3, 1, 1}};
    for (std::size_t t = 0; t < 8; ++t) {
        const auto pixel = CentreOf(view, t);
        const auto pick = view.PickAt(pixel[0], pixel[1]);
        ASSERT_TRUE(pick) << t;
        EXPECT_EQ(pick->triangle, t);
        EXPECT_EQ(pick->material, expected[t].material) << t;
        EXPECT_EQ(pick->page, expected[t].page) << t;
        EXPECT_EQ(pick->chart, expected[t].chart) << t;
    }
    // The sky above the level.
    EXPECT_FALSE(view.PickAt(640, 2));
    const auto wall = CentreOf(view, 2);
    EXPECT_TRUE(view.PointAt(wall[0], wall[1]));
    EXPECT_EQ(view.PointerText(), "1_wall - Lightmap_0 - chart 1");
    EXPECT_EQ(view.Highlight().chart, 1u);
    EXPECT_TRUE(view.PointAt(640, 2));
    EXPECT_EQ(view.PointerText(), "");
    EXPECT_EQ(view.Highlight().chart, kNoChartKey);
}

TEST(LevelViewModel, LinksWithTheUvWindowBothWays) {
    const LoadedTag tag = Load(testing::SceneTag());
    LevelViewModel view;
    view.Resize(1280, 800);
    view.Open(tag, "hall.scenario_structure_bsp");
    UvPageModel uv;
    // A click on the door opens the closed UV window on its page, its chart highlighted.
    const auto door = CentreOf(view, 6);
    ShowPickOnUvPage(view.PickAt(door[0], door[1]).value(), tag, "hall.scenario_structure_bsp", uv);
    EXPECT_TRUE(uv.IsOpen());
    EXPECT_EQ(uv.CurrentPage(), 1);
    EXPECT_EQ(uv.HighlightedChart(), 1);

    // The UV pointer on the roof's square (stored u 0.2, v 0.2: the OBJ's vt 0.2 0.8, a fifth
    // of the way down the picture) highlights the roof's chart in 3D: level-wide, page 1's
    // chart 0 follows page 0's two.
    uv.PointAt(0.2, 0.2);
    ASSERT_EQ(uv.HighlightedChart(), 0);
    FollowUvPointer(uv, view);
    EXPECT_EQ(view.Highlight().chart, 2u);
    uv.PointerLeft();
    FollowUvPointer(uv, view);
    EXPECT_EQ(view.Highlight().chart, kNoChartKey);

    // Page 0's culprits: the floor and the wall overlap. Choosing them highlights both on the
    // page and in 3D, and frames them.
    uv.ChoosePage(0);
    ASSERT_EQ(uv.Culprits().size(), 1u);
    EXPECT_THAT(UvPageModel::CulpritText(uv.Culprits()[0]),
                ::testing::StartsWith("0_floor + 1_wall: "));
    view.OrbitBy(300, 0);
    view.WheelAt(10, 10, -6);
    ChooseCulprit(0, uv, view);
    // On the page, a texel of the floor alone (u 0.15, vt 0.65, off its diagonal) is drawn in
    // the highlight.
    const RgbaImage& picture = *uv.Picture();
    const auto at = static_cast<std::size_t>(picture.height * 35 / 100) * picture.width +
                    static_cast<std::size_t>(picture.width * 15 / 100);
    EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels.begin() + 4 * at,
                                        picture.pixels.begin() + 4 * at + 3),
              (std::vector<std::uint8_t>{150, 220, 120}));
    EXPECT_EQ(view.Highlight().materialA, 0u);
    EXPECT_EQ(view.Highlight().materialB, 1u);
    EXPECT_EQ(view.Highlight().chart, kNoChartKey);
    for (std::size_t t = 0; t < 4; ++t) {
        const auto pixel = CentreOf(view, t);
        EXPECT_GT(pixel[0], 0);
        EXPECT_LT(pixel[0], 1280);
        EXPECT_EQ(view.PickAt(pixel[0], pixel[1])->triangle, t);
    }
}

TEST(LevelViewModel, TheUvCheckModePaintsTheChecksVerdicts) {
    const LoadedTag tag = Load(testing::SceneTag());
    LevelViewModel view;
    view.Open(tag, "hall.scenario_structure_bsp");
    EXPECT_EQ(view.Mode(), ColourMode::page);
    const std::uint64_t version = view.ColoursVersion();
    view.SetMode(ColourMode::uvCheck);
    EXPECT_GT(view.ColoursVersion(), version);
    EXPECT_EQ(view.ModeText(), "");
    const std::uint32_t red = PackColour(kOverlapColour), orange = PackColour(kBleedColour);
    ASSERT_EQ(view.Colours().size(), 24u);
    for (std::size_t c = 0; c < 24; ++c) EXPECT_EQ(view.Colours()[c], c < 12 ? red : orange) << c;
    EXPECT_EQ(view.LegendEntries().front().colour, kOverlapColour);
    EXPECT_EQ(view.LegendEntries().back().text,
              "The chart under the pointer, or the culprit pair chosen");
    view.SetMode(ColourMode::checker);
    EXPECT_TRUE(view.Checker());
    EXPECT_EQ(view.CheckerSize(), kDefaultUvSize);
    // A failing check names the page instead of painting it.
    LevelViewModel failing(
        [](const UvLayoutSource&, std::int32_t) -> CheckedUvPage { throw std::bad_alloc(); });
    failing.Open(tag, "hall.scenario_structure_bsp");
    failing.SetMode(ColourMode::uvCheck);
    EXPECT_THAT(failing.ModeText(), ::testing::StartsWith("Cannot check Lightmap_0: "));
    EXPECT_EQ(failing.Colours()[0], PackColour(kNeutralColour));
}

TEST(LevelViewModel, TheKeyboardAloneFramesAndMovesTheView) {
    const LoadedTag tag = Load(testing::SceneTag());
    LevelViewModel view;
    view.Resize(800, 600);
    view.Open(tag, "hall.scenario_structure_bsp");
    const OrbitCamera framed = view.Camera();
    for (const CameraKey key : {CameraKey::forward, CameraKey::left, CameraKey::up}) view.Walk(key);
    EXPECT_NE(view.Camera().target, framed.target);
    view.FrameAll();
    EXPECT_EQ(view.Camera().target, framed.target);
    EXPECT_EQ(view.Camera().distance, framed.distance);
}

TEST(LevelViewModel, FollowsTheNextTagWhileOpen) {
    const LoadedTag first = Load(testing::SceneTag());
    const LoadedTag second = Load(fixture::SmallTriangleTag());
    LevelViewModel view;
    EXPECT_FALSE(view.Follow(second, "b.scenario_structure_bsp"));
    EXPECT_FALSE(view.IsOpen());
    view.Open(first, "a.scenario_structure_bsp");
    view.SetMode(ColourMode::material);
    EXPECT_TRUE(view.Follow(second, "b.scenario_structure_bsp"));
    EXPECT_EQ(view.Title(), "Level 3D - b.scenario_structure_bsp");
    EXPECT_EQ(view.Mesh()->TriangleCount(), 1u);
    EXPECT_EQ(view.Mode(), ColourMode::page);
    view.Close();
    EXPECT_EQ(view.Mesh(), nullptr);
    EXPECT_EQ(view.Title(), "Level 3D");
}

// Tags with nothing to draw get a text in place of the view, damaged ones among them: a
// million lightmaps or four million materials claimed past the end of a small file.
TEST(LevelViewModel, TagsWithNothingToDrawGetATextAndDamagedOnesOpen) {
    std::vector<std::uint8_t> millionPages(400, 0);
    fixture::PutUInt32BE(millionPages, 324, 1000000);
    std::vector<std::uint8_t> manyMaterials(400, 0);
    fixture::PutUInt32BE(manyMaterials, 324, 1);
    const TagLayout layout = WalkTagLayout(MakeTagImage(manyMaterials));
    const std::size_t count = static_cast<std::size_t>(layout.lightmapBlockOffset) + 20;
    manyMaterials.resize(std::max(manyMaterials.size(), count + 4), 0);
    fixture::PutUInt32BE(manyMaterials, count, 4000000);
    fixture::Tag empty;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* text;
    } cases[] = {
        {"no lightmaps", fixture::BuildTagBytes(empty), kNoLightmapsText},
        {"a million lightmaps", millionPages, kNoTrianglesText},
        {"four million materials", manyMaterials, kNoTrianglesText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoNames names;
        const LoadedTag tag = LoadTagFromImage(MakeTagImage(c.bytes), names);
        LevelViewModel view;
        view.Open(tag, "x.scenario_structure_bsp");
        EXPECT_TRUE(view.IsOpen());
        EXPECT_EQ(view.Text(), c.text);
        EXPECT_EQ(view.Mesh(), nullptr);
        for (const ColourMode mode : kColourModes) view.SetMode(mode);
        EXPECT_TRUE(view.Colours().empty());
        EXPECT_FALSE(view.PickAt(10, 10));
    }
}

}  // namespace
}  // namespace quarvel

namespace quarvel {
namespace {

// All the view keeps beside the buffers it draws, the UV check's verdicts included, stays
// within what those buffers take: the whole within twice them.
TEST(LevelViewModel, KeepsNoMoreThanItDraws) {
    const LoadedTag tag = Load(fixture::LevelTag(20000, 6));
    LevelViewModel view;
    view.Open(tag, "level.scenario_structure_bsp");
    view.SetMode(ColourMode::uvCheck);
    const LevelViewBytes held = view.HeldBytes();
    EXPECT_GE(held.drawn, view.Mesh()->TriangleCount() * 3 * (12 + 12 + 8 + 4 + 4 + 4));
    EXPECT_GT(held.kept, 0u);
    EXPECT_LE(held.kept, held.drawn);
}

}  // namespace
}  // namespace quarvel

namespace quarvel {
namespace {

// Until the user moves it, the view stays framed when its window changes shape; once moved,
// a new shape leaves the camera where the user put it.
TEST(LevelViewModel, ResizingKeepsAFramedViewFramed) {
    const LoadedTag tag = Load(testing::SceneTag());
    LevelViewModel view;
    view.Open(tag, "hall.scenario_structure_bsp");  // framed for the first size
    view.Resize(1000, 260);
    for (std::size_t t = 0; t < 8; ++t) {
        const auto pixel = CentreOf(view, t);
        EXPECT_GT(pixel[0], 0) << t;
        EXPECT_LT(pixel[0], 1000) << t;
        EXPECT_GT(pixel[1], 0) << t;
        EXPECT_LT(pixel[1], 260) << t;
    }
    view.OrbitBy(40, 10);
    const OrbitCamera moved = view.Camera();
    view.Resize(300, 900);
    EXPECT_EQ(view.Camera().target, moved.target);
    EXPECT_EQ(view.Camera().distance, moved.distance);
    EXPECT_EQ(view.Camera().yaw, moved.yaw);
}

}  // namespace
}  // namespace quarvel
