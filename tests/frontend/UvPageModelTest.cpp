// What the UV layout window shows, without a window: pages, titles, figures and the texts that
// stand in their place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <new>

#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#include "frontend/UvPageModel.h"
#include "platform/FileSystem.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

// The tag loaded from a file of its own, in a folder removed again at the end of the test.
class UvPageModelTest : public ::testing::Test {
protected:
    const LoadedTag& Load(const fixture::Tag& tag) {
        path_ = PathFromUtf8(fixture::WriteTag(folder_, "pages.scenario_structure_bsp", tag));
        NoNames names;
        loaded_ = LoadTag(path_.string(), names);
        return loaded_;
    }
    fixture::TempFolder folder_;
    fs::path path_;
    LoadedTag loaded_;
};

TEST(UvPageTexts, NamesAndTitles) {
    EXPECT_EQ(LightmapGroupName(0), "Lightmap_0");
    EXPECT_EQ(LightmapGroupName(4095), "Lightmap_4095");
    EXPECT_EQ(UvPageRangeText(0), "(none)");
    EXPECT_EQ(UvPageRangeText(1), "(0 to 0)");
    EXPECT_EQ(UvPageRangeText(1'000'000), "(0 to 999999)");
    EXPECT_EQ(UvLayoutTitle("/levels/hall.scenario_structure_bsp"),
              "UV Layout - hall.scenario_structure_bsp");
    EXPECT_EQ(UvLayoutTitle("h\xC3\xA4ll.scenario_structure_bsp"),
              "UV Layout - h\xC3\xA4ll.scenario_structure_bsp");
#ifdef _WIN32
    EXPECT_EQ(UvLayoutTitle("C:\\levels\\hall.tag"), "UV Layout - hall.tag");
#endif
    EXPECT_EQ(UvLayoutTitle(""), "UV Layout");
}

TEST(UvPageTexts, FiguresOneLineEachWithoutTheLocale) {
    UvLayoutStats stats;
    stats.materials = 2;
    stats.vertices = 1234567;
    stats.triangles = 3;
    stats.coveredTexels = 400;
    stats.overlapTexels = 50;
    stats.overlapPercent = 12.5;
    stats.overlappingTriangles = 2;
    stats.outsideUv = 1;
    stats.noUvTriangles = 0;
    stats.degenerate = 7;
    stats.charts = 4;
    stats.utilizationPercent = 0.0381;
    stats.bleedTexels = 90;
    stats.bleedingCharts = 3;
    stats.densityP5 = 1.5;
    stats.densityP50 = 12.3456;
    stats.densityP95 = 100;
    stats.areaOverlapTriangles = 5;
    const std::string text = UvFiguresText(stats);
    EXPECT_EQ(text,
              "Materials: 2\nVertices: 1234567\nTriangles: 3\nCharts: 4\nCovered texels: 400\n"
              "Page use: 0.04 %\nOverlap texels: 50\nOverlap: 12.50 %\nOverlapping triangles: 2\n"
              "Triangles overlapping by area: 5\nBleed texels: 90\nBleeding charts: 3\nVertices "
              "outside the page: 1\n"
              "Triangles without UV: 0\nDegenerate triangles: 7\n"
              "Texel density p5 / p50 / p95: 1.500 / 12.346 / 100.000 texels per unit");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, kUvFigureLines);

    const struct {
        double percent;
        const char* shown;
    } percents[] = {{0, "0.00"},        {100, "100.00"},    {0.004, "0.00"}, {0.006, "0.01"},
                    {99.999, "100.00"}, {33.3333, "33.33"}, {NAN, "-"},      {INFINITY, "-"}};
    for (const auto& row : percents) {
        stats.overlapPercent = row.percent;
        EXPECT_THAT(UvFiguresText(stats),
                    ::testing::HasSubstr(std::string("\nOverlap: ") + row.shown + " %\n"))
            << row.percent;
    }
}

TEST_F(UvPageModelTest, OpensAtTheFirstPageAndDrawsTheChosenOne) {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(3, tag.lightmaps[0]);
    tag.lightmaps[2].materials.clear();
    const LoadedTag& loaded = Load(tag);
    const std::vector<UvLayoutStats> core =
        CheckUvLayouts(loaded.image, loaded.set, kDefaultUvSize);

    UvPageModel pages;
    EXPECT_FALSE(pages.IsOpen());
    EXPECT_EQ(pages.CurrentPage(), -1);
    pages.Open(loaded, path_.string());
    EXPECT_TRUE(pages.IsOpen());
    EXPECT_EQ(pages.Title(), "UV Layout - " + path_.filename().string());
    EXPECT_EQ(pages.PageCount(), 3);
    for (const std::int32_t page : {0, 2, 1}) {
        pages.ChoosePage(page);
        EXPECT_EQ(pages.CurrentPage(), page);
        ASSERT_NE(pages.Picture(), nullptr);
        EXPECT_EQ(pages.Picture()->width, kDefaultUvSize);
        EXPECT_EQ(pages.Picture()->height, kDefaultUvSize);  // no legend: the figures are text
        EXPECT_EQ(pages.Text(), UvFiguresText(core[static_cast<std::size_t>(page)]));
    }
    for (const std::int32_t outside : {-1, 3, 1 << 30}) {
        pages.ChoosePage(outside);
        EXPECT_EQ(pages.CurrentPage(), 1);
    }
    EXPECT_EQ(pages.FiguresToCopy(), pages.Title() + "\nLightmap_1\n" + pages.Text() + "\n");

    pages.Close();
    EXPECT_FALSE(pages.IsOpen());
    EXPECT_EQ(pages.Picture(), nullptr);
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(pages.Title(), "UV Layout");
    EXPECT_EQ(pages.FiguresToCopy(), "");
    EXPECT_FALSE(pages.Follow(loaded, path_.string()));  // a closed window stays closed
    EXPECT_FALSE(pages.IsOpen());
}

TEST_F(UvPageModelTest, ATagWithoutLightmapsSaysSo) {
    const LoadedTag& loaded = Load(fixture::Tag{});
    UvPageModel pages;
    pages.Open(loaded, path_.string());
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(pages.CurrentPage(), -1);
    EXPECT_EQ(pages.Picture(), nullptr);
    EXPECT_EQ(pages.Text(), "The tag has no lightmaps.");
    EXPECT_EQ(pages.FiguresToCopy(), "");
}

// A page that cannot be checked names itself and the reason; the others still draw.
TEST_F(UvPageModelTest, APageThatCannotBeDrawnSaysWhy) {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(2, tag.lightmaps[0]);
    const LoadedTag& loaded = Load(tag);
    UvPageModel pages([](const UvLayoutSource& source, std::int32_t lightmap) {
        if (lightmap == 1) throw std::bad_alloc();
        return CheckUvPage(source, lightmap, {kMinUvSize});
    });
    pages.Open(loaded, path_.string());
    ASSERT_NE(pages.Picture(), nullptr);
    pages.ChoosePage(1);
    EXPECT_EQ(pages.CurrentPage(), 1);
    EXPECT_EQ(pages.Picture(), nullptr);
    EXPECT_EQ(pages.Text(), "Cannot draw Lightmap_1: not enough memory");
    EXPECT_EQ(pages.FiguresToCopy(), "");
    pages.ChoosePage(0);
    ASSERT_NE(pages.Picture(), nullptr);
    EXPECT_THAT(pages.Text(), ::testing::StartsWith("Materials: 1\n"));
}

// The small triangle on a 16-texel page: as the OBJ writes its texture coordinates (v counted
// from the top of the tag's own), (0, 1), (1, 1), (0.25, 0.7).
class UvPagePointer : public UvPageModelTest {
protected:
    void SetUp() override {
        pages.Open(Load(fixture::SmallTriangleTag()), path_.string());
        ASSERT_NE(pages.Picture(), nullptr);
    }
    UvPageModel pages{[](const UvLayoutSource& source, std::int32_t lightmap) {
        return CheckUvPage(source, lightmap, {kMinUvSize});
    }};
};

TEST_F(UvPagePointer, NamesTheMaterialAndChartAndHighlightsIt) {
    const RgbaImage plain = *pages.Picture();
    pages.PointAt(0.3, 0.1);  // u 0.3, v 0.9: inside
    EXPECT_EQ(pages.PointerText(), "0_stone_floor (chart 0)");
    EXPECT_NE(pages.Picture()->pixels, plain.pixels);  // the chart drawn brighter

    pages.PointAt(0.9, 0.9);  // u 0.9, v 0.1: nothing there
    EXPECT_EQ(pages.PointerText(), "");
    EXPECT_EQ(pages.Picture()->pixels, plain.pixels);

    pages.PointAt(0.3, 0.1);
    pages.PointAt(1.5, 0.1);  // off the area
    EXPECT_EQ(pages.PointerText(), "");
    pages.PointAt(0.3, 0.1);
    pages.PointerLeft();
    EXPECT_EQ(pages.PointerText(), "");
    EXPECT_EQ(pages.Picture()->pixels, plain.pixels);
}

TEST_F(UvPagePointer, LayersToggleAndDensityNeedsTheFill) {
    const RgbaImage all = *pages.Picture();
    EXPECT_TRUE(pages.Shows(UvLayer::fill));
    EXPECT_TRUE(pages.Shows(UvLayer::overlap));
    EXPECT_TRUE(pages.Shows(UvLayer::bleed));
    EXPECT_FALSE(pages.Shows(UvLayer::density));

    pages.SetShown(UvLayer::fill, false);
    EXPECT_NE(pages.Picture()->pixels, all.pixels);
    pages.SetShown(UvLayer::density, true);
    EXPECT_TRUE(pages.Shows(UvLayer::fill));
    const RgbaImage density = *pages.Picture();
    EXPECT_NE(density.pixels, all.pixels);
    pages.SetShown(UvLayer::fill, false);
    EXPECT_FALSE(pages.Shows(UvLayer::density));
    pages.SetShown(UvLayer::fill, true);
    EXPECT_EQ(pages.Picture()->pixels, all.pixels);

    // Another page keeps the layers.
    pages.SetShown(UvLayer::overlap, false);
    pages.ChoosePage(0);
    EXPECT_FALSE(pages.Shows(UvLayer::overlap));
}

// The point under the wheel stays where it is; the view never leaves the page.
TEST_F(UvPagePointer, ZoomsAtThePointerAndPansWithinThePage) {
    EXPECT_EQ(pages.Zoom(), 1);
    pages.ZoomAt(0.5, 0.5, 1);
    EXPECT_DOUBLE_EQ(pages.Zoom(), 1.25);
    EXPECT_DOUBLE_EQ(pages.Shown().side, 0.8);
    EXPECT_DOUBLE_EQ(pages.Shown().left, 0.1);
    EXPECT_DOUBLE_EQ(pages.Shown().bottom, 0.1);

    pages.ShowWholePage();
    pages.ZoomAt(0, 0, 3);  // at the top left corner: u 0, v 1 stays there
    EXPECT_DOUBLE_EQ(pages.Shown().left, 0);
    EXPECT_DOUBLE_EQ(pages.Shown().bottom + pages.Shown().side, 1);
    pages.PointAt(0.01, 0.01);
    EXPECT_EQ(pages.PointerText(), "0_stone_floor (chart 0)");  // the triangle's corner
    pages.PointAt(0, 1);
    EXPECT_EQ(pages.PointerText(), "");  // well below it

    pages.ShowWholePage();
    pages.ZoomAt(0.5, 0.5, 100);
    EXPECT_DOUBLE_EQ(pages.Zoom(), UvPageModel::kMaxZoom);
    pages.ZoomAt(0.5, 0.5, -1000);
    EXPECT_DOUBLE_EQ(pages.Zoom(), 1);
    pages.PanBy(0.3, 0.3);  // the whole page cannot move
    EXPECT_DOUBLE_EQ(pages.Shown().left, 0);
    EXPECT_DOUBLE_EQ(pages.Shown().bottom, 0);

    // In at the bottom left corner; a drag to the left by half the area moves the page half
    // the part shown, and a drag down shows more of the top.
    pages.ZoomAt(0, 1, 3);
    const double side = pages.Shown().side;
    EXPECT_DOUBLE_EQ(pages.Shown().bottom, 0);
    pages.PanBy(-0.5, 0);
    EXPECT_DOUBLE_EQ(pages.Shown().left, 0.5 * side);
    pages.PanBy(-100, 100);
    EXPECT_DOUBLE_EQ(pages.Shown().left, 1 - side);
    EXPECT_DOUBLE_EQ(pages.Shown().bottom, 1 - side);
    // Pointing goes through the zoom: the point under the wheel holds the same triangle.
    pages.ShowWholePage();
    pages.ZoomAt(0.3, 0.1, 4);
    pages.PointAt(0.3, 0.1);
    EXPECT_EQ(pages.PointerText(), "0_stone_floor (chart 0)");
}

}  // namespace
}  // namespace quarvel
