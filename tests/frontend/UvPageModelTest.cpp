// What the UV layout window shows, without a window: pages, titles, figures and the texts that
// stand in their place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <new>
#include <random>

#include "fixture/TagBuilder.h"
#include "frontend/UvPageModel.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

class IgnoredNames final : public NameSink {
public:
    void AddName(const std::string&) override {}
};

// The tag loaded from a file of its own, removed again at the end of the test.
class UvPageModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (!path_.empty()) fs::remove(path_);
    }
    const LoadedTag& Load(const fixture::Tag& tag) {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("quarvel-uv-pages-" + std::to_string(random()) + ".scenario_structure_bsp");
        fixture::WriteFile(path_.string(), fixture::BuildTagBytes(tag));
        IgnoredNames names;
        loaded_ = LoadTag(path_.string(), names);
        return loaded_;
    }
    fs::path path_;
    LoadedTag loaded_;
};

TEST(UvPageTexts, NamesAndTitles) {
    EXPECT_EQ(UvPageName(0), "Lightmap_0");
    EXPECT_EQ(UvPageName(4095), "Lightmap_4095");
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
    const std::string text = UvFiguresText(stats);
    EXPECT_EQ(text,
              "Materials: 2\nVertices: 1234567\nTriangles: 3\nCovered texels: 400\n"
              "Overlap texels: 50\nOverlap: 12.50 %\nOverlapping triangles: 2\n"
              "Vertices outside the page: 1\nTriangles without UV: 0\nDegenerate triangles: 7");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, kUvFigureLines);

    const struct {
        double percent;
        const char* shown;
    } percents[] = {{0, "0.00"},        {100, "100.00"},    {0.004, "0.00"}, {0.005, "0.01"},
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
        ASSERT_NE(pages.Page(), nullptr);
        EXPECT_EQ(pages.Page()->picture.width, kDefaultUvSize);
        EXPECT_EQ(pages.Text(), UvFiguresText(core[static_cast<std::size_t>(page)]));
    }
    for (const std::int32_t outside : {-1, 3, 1 << 30}) {
        pages.ChoosePage(outside);
        EXPECT_EQ(pages.CurrentPage(), 1);
    }

    pages.Close();
    EXPECT_FALSE(pages.IsOpen());
    EXPECT_EQ(pages.Page(), nullptr);
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(pages.Title(), "UV Layout");
    EXPECT_FALSE(pages.Follow(loaded, path_.string()));  // a closed window stays closed
    EXPECT_FALSE(pages.IsOpen());
}

TEST_F(UvPageModelTest, ATagWithoutLightmapsSaysSo) {
    const LoadedTag& loaded = Load(fixture::Tag{});
    UvPageModel pages;
    pages.Open(loaded, path_.string());
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(pages.CurrentPage(), -1);
    EXPECT_EQ(pages.Page(), nullptr);
    EXPECT_EQ(pages.Text(), "The tag has no lightmaps.");
}

// A page that cannot be drawn names itself and the reason; the others still draw.
TEST_F(UvPageModelTest, APageThatCannotBeDrawnSaysWhy) {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(2, tag.lightmaps[0]);
    const LoadedTag& loaded = Load(tag);
    UvPageModel pages([](const LoadedTag& t, std::int32_t lightmap) {
        if (lightmap == 1) throw std::bad_alloc();
        return DrawUvLayout(t.image, t.set, lightmap, kMinUvSize);
    });
    pages.Open(loaded, path_.string());
    ASSERT_NE(pages.Page(), nullptr);
    pages.ChoosePage(1);
    EXPECT_EQ(pages.CurrentPage(), 1);
    EXPECT_EQ(pages.Page(), nullptr);
    EXPECT_EQ(pages.Text(), "Cannot draw Lightmap_1: not enough memory");
    pages.ChoosePage(0);
    ASSERT_NE(pages.Page(), nullptr);
    EXPECT_THAT(pages.Text(), ::testing::StartsWith("Materials: 1\n"));
}

}  // namespace
}  // namespace quarvel
