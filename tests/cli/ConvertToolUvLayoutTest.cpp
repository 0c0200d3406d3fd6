// quarvel-convert's UV layout check: --stats, --uv-layout and --overlaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "ConvertToolCommon.h"
#include "PngReader.h"
#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "reports/UvFiguresTable.h"

namespace quarvel {
namespace {

using fixture::UvTag;

// On a 20 x 20 grid: the square [2, 18]^2 as two triangles (16 x 16 centres, no overlap), and
// a right triangle with legs of 16 texels twice (15 + 14 + ... + 1 centres, all overlapped).
fixture::Tag SquareTag() {
    return UvTag({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}}, {{0, 1, 2}, {0, 2, 3}});
}
fixture::Tag DoubledTriangleTag() {
    return UvTag({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}}, {{0, 1, 2}, {2, 1, 0}});
}

const std::string kStatsHeader =
    "lightmap\tmaterials\tvertices\ttriangles\tcovered_texels\toverlap_texels\toverlap_percent\t"
    "overlapping_triangles\toutside_uv\tno_uv_triangles\tdegenerate\tcharts\t"
    "utilization_percent\tbleed_texels\tbleeding_charts\tdensity_p5\tdensity_p50\tdensity_p95\t"
    "area_overlap_triangles\n";

TEST(ConvertToolUvLayout, StatsPrintsOneLinePerLightmapInsteadOfConverting) {
    TempFolder folder;
    const std::string square = WriteTag(folder, "square.scenario_structure_bsp", SquareTag());
    const auto run = RunConverter({"--stats", "--uv-size", "20", square}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              kStatsHeader +
                  "0\t1\t4\t2\t256\t0\t0.00\t0\t0\t0\t0\t1\t64.00\t0\t0\t0.000\t0.000\t0.000\t0\n");
    EXPECT_FALSE(fs::exists(square + ".obj"));

    // Two lightmaps of the small triangle: a line each.
    const std::string two = WriteTag(folder, "two.scenario_structure_bsp", TwoLightmapTag());
    const auto twoRun = RunConverter({"--stats", two}, folder.path());
    EXPECT_EQ(twoRun.status, 0) << twoRun.err;
    std::istringstream lines(twoRun.out);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) read.push_back(line);
    ASSERT_EQ(read.size(), 3u) << twoRun.out;
    EXPECT_EQ(read[1].rfind("0\t1\t3\t1\t", 0), 0u) << read[1];
    EXPECT_EQ(read[2].rfind("1\t1\t3\t1\t", 0), 0u) << read[2];
}

// A tag path as the table's tag column writes it: each backslash doubled (Windows paths have
// them), so that the column reads back as the path.
std::string TagField(const std::string& path) {
    std::string field;
    for (const char c : path) {
        field += c;
        if (c == '\\') field += c;
    }
    return field;
}

// Several tags get a tag column; a tag that fails is reported as a conversion failure would be,
// and the others are still checked, on several threads, in the order given.
TEST(ConvertToolUvLayout, StatsOfABatchNameTheTagAndReportFailures) {
    TempFolder folder;
    const std::string square = WriteTag(folder, "square.scenario_structure_bsp", SquareTag());
    const std::string doubled =
        WriteTag(folder, "doubled.scenario_structure_bsp", DoubledTriangleTag());
    const std::string missing = folder / "missing.scenario_structure_bsp";
    const std::string empty = WriteTag(folder, "empty.scenario_structure_bsp", fixture::Tag{});

    const auto run = RunConverter(
        {"-j", "3", "--stats", "--uv-size", "20", square, missing, doubled, empty}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "tag\t" + kStatsHeader +  //
            TagField(square) +
            "\t0\t1\t4\t2\t256\t0\t0.00\t0\t0\t0\t0\t1\t64.00\t0\t0\t0.000\t0.000\t0.000\t0\n" +  //
            TagField(doubled) +
            "\t0\t1\t3\t2\t120\t120\t100.00\t2\t0\t0\t0\t1\t30.00\t0\t0\t0.000\t0.000\t0.000\t2\n");
    EXPECT_EQ(run.err, "quarvel-convert: " + missing + ": " + kMissingFileReason +
                           "\nquarvel-convert: " + empty +
                           ": the tag has no lightmaps, so there is no UV layout to check\n");
}

// The size of the page inside a picture's grey frame, from the frame's top row.
int FramedPageSize(const RgbaImage& picture) {
    int grey = 0;
    while (grey < picture.width && picture.pixels[static_cast<std::size_t>(grey) * 4] == 150 &&
           picture.pixels[static_cast<std::size_t>(grey) * 4 + 1] == 150) {
        ++grey;
    }
    return grey - 2;
}

TEST(ConvertToolUvLayout, WritesAPicturePerLightmap) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "hall.scenario_structure_bsp", TwoLightmapTag());
    const std::string other =
        WriteTag(folder, "doubled.scenario_structure_bsp", DoubledTriangleTag());
    fs::create_directory(folder.path() / "pictures");
    const std::string pictures = folder / "pictures";
    const auto run =
        RunConverter({"--uv-layout", pictures, "--uv-size", "48", tag, other}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // no table without --stats
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(pictures))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"doubled.lightmap_0.png", "hall.lightmap_0.png",
                                                 "hall.lightmap_1.png"}));
    for (const std::string& name : written) {
        const RgbaImage picture = testing::DecodePng(FileContents(pictures + "/" + name));
        // The page in its frame, and the legend strip below it, as wide as its 66 columns.
        EXPECT_EQ(FramedPageSize(picture), 48) << name;
        EXPECT_EQ(picture.width, 66 * 6 + 4) << name;
        EXPECT_GT(picture.height, 48 + 2) << name;
    }
    // The doubled triangle's inside is red: u = v = 0.25 lies at column 12, row 12 from the top
    // (the picture shows 1 - v upwards), inside the frame of a pixel.
    const RgbaImage doubled =
        testing::DecodePng(FileContents(pictures + "/doubled.lightmap_0.png"));
    const std::uint8_t* pixel =
        doubled.pixels.data() + ((1 + 12) * static_cast<std::size_t>(doubled.width) + 1 + 12) * 4;
    EXPECT_GT(pixel[0], 200);
    EXPECT_LT(pixel[1], 60);
    EXPECT_FALSE(fs::exists(tag + ".obj"));

    // With --stats too, the table comes as well and the pictures are replaced.
    const auto both =
        RunConverter({"--stats", "--uv-layout", pictures, "--uv-size", "20", other}, folder.path());
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(
        both.out,
        kStatsHeader +
            "0\t1\t3\t2\t120\t120\t100.00\t2\t0\t0\t0\t1\t30.00\t0\t0\t0.000\t0.000\t0.000\t2\n");
    EXPECT_EQ(
        FramedPageSize(testing::DecodePng(FileContents(pictures + "/doubled.lightmap_0.png"))), 20);
}

// --uv-layout DIR makes DIR when it is not there yet, but only its last name: a folder on the
// way that is missing, or a file in DIR's place, fails the tag before any picture.
TEST(ConvertToolUvLayout, TheFolderIsMadeWhenMissing) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "hall.scenario_structure_bsp", SquareTag());
    fixture::WriteFile(folder / "file", {'o', 'l', 'd'});
    const struct {
        const char* name;
        std::string folder;
        std::string reason;  // empty when the pictures are written
    } cases[] = {
        {"missing", folder / "pictures", ""},
        {"there", folder / "pictures", ""},
        {"its folder missing", folder / "no-such-folder/pictures", kMissingFolderReason},
        {"a file in its place", folder / "file", "a file of this name is in the way of the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = RunConverter({"--stats", "--uv-layout", c.folder, "--uv-size", "20", tag},
                                      folder.path());
        const fs::path picture = PathFromUtf8(c.folder) / "hall.lightmap_0.png";
        if (c.reason.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(FramedPageSize(testing::DecodePng(FileContents(picture))), 20);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, kStatsHeader);  // the failed tag's figures are not printed
            EXPECT_EQ(run.err, "quarvel-convert: " + c.folder + ": " + c.reason + "\n");
            EXPECT_FALSE(fs::exists(picture));
        }
    }
    EXPECT_FALSE(fs::exists(folder.path() / "no-such-folder"));
    EXPECT_EQ(FileContents(folder / "file"), "old");
}

// --overlaps prints the pairs of materials that overlap: the doubled triangle's material with
// itself, over the 120 texels both triangles cover at 20 x 20, and no bleeding within its one
// chart.
TEST(ConvertToolUvLayout, OverlapsNameTheMaterialPairs) {
    TempFolder folder;
    const std::string doubled =
        WriteTag(folder, "doubled.scenario_structure_bsp", DoubledTriangleTag());
    const auto run = RunConverter({"--overlaps", "--uv-size", "20", doubled}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "lightmap\tmaterial_a\tmaterial_b\toverlap_texels\tbleed_texels\n"
              "0\t0_page\t0_page\t120\t0\n");
}

TEST(ConvertToolUvLayout, UsageErrors) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "a.scenario_structure_bsp", SquareTag());
    fs::create_directory(folder.path() / "elsewhere");
    const std::string sameName =
        WriteTag(folder, "elsewhere/a.scenario_structure_bsp", SquareTag());
    const std::vector<std::vector<std::string>> cases = {
        {"--stats", "--uv-size", "15", tag},
        {"--stats", "--uv-size", "8193", tag},
        {"--uv-size", "64", tag},  // without a check to size
        {"--stats", "--uv-padding", "17", tag},
        {"--stats", "--uv-padding", "-1", tag},
        {"--uv-padding", "2", tag},      // without a check
        {"--stats", "--overlaps", tag},  // two tables on one output
        {"--overlaps", "--list", tag},
        {"--stats", "--list", tag},
        {"--uv-layout", folder / "p", "--list", tag},
        {"--stats", "-o", "x.obj", tag},
        {"--uv-layout", "", tag},
        {"--uv-layout", folder.path().string(), tag,
         sameName},  // both would write a.lightmap_0.png
    };
    for (const auto& arguments : cases) {
        const auto run = RunConverter(arguments, folder.path());
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.out, "") << ::testing::PrintToString(arguments);
        EXPECT_TRUE(run.err.ends_with(testing::kUsageHint)) << run.err;
    }
    EXPECT_FALSE(fs::exists(folder / "a.lightmap_0.png"));
    const auto bounds = RunConverter({"--stats", "--uv-size", "16", tag}, folder.path());
    EXPECT_EQ(bounds.status, 0) << bounds.err;
    const auto padding = RunConverter({"--stats", "--uv-padding", "16", tag}, folder.path());
    EXPECT_EQ(padding.status, 0) << padding.err;
}

TEST(ConvertToolUvLayout, HelpTellsTheOptions) {
    TempFolder folder;
    const auto help = RunConverter({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--stats", "--uv-layout", "--uv-size", "lightmap_N.png", "1024"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// A damaged tag that claims thousands of lightmaps gets its figures but no thousands of files.
TEST(ConvertToolUvLayout, PicturesOfATagClaimingTooManyLightmapsAreRefused) {
    TempFolder folder;
    fixture::Tag tag = SquareTag();
    tag.lightmaps.resize(5000);  // all but the first without materials
    const std::string path = WriteTag(folder, "many.scenario_structure_bsp", tag);
    fs::create_directory(folder.path() / "pictures");
    const auto run = RunConverter({"--uv-layout", folder / "pictures", path}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarvel-convert: " + path +
                           ": the tag claims 5000 lightmaps, more than the 4096 pictures "
                           "--uv-layout writes for one tag\n");
    EXPECT_TRUE(fs::is_empty(folder.path() / "pictures"));

    const auto stats = RunConverter({"--stats", "--uv-size", "20", path}, folder.path());
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(std::count(stats.out.begin(), stats.out.end(), '\n'), 1 + 5000);
}

}  // namespace
}  // namespace quarvel
