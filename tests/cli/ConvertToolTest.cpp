#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "PngReader.h"
#include "cli/ToolRunner.h"
#include "errors/Errors.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "reports/UvFiguresTable.h"
#ifndef _WIN32
#include "fixture/WithoutRootPowers.h"
#endif
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

using fixture::kSmallTriangleObj;
using fixture::UvTag;
#ifdef _WIN32
using testing::kAccessDeniedReason;
#endif
using fixture::WriteTag;
using testing::FileContents;
using testing::kMissingFileReason;
using testing::kMissingFolderReason;
using testing::RunConverter;
using testing::TempFolder;
namespace fs = std::filesystem;

fixture::Tag TwoLightmapTag() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.push_back(tag.lightmaps[0]);
    tag.lightmaps[1].materials[0].path = "shaders\\caf\xE9 wall";
    return tag;
}

TEST(ConvertTool, WritesTheObjBesideTheTag) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "hall.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FileContents(tag + ".obj"), kSmallTriangleObj);
}

// The file is the one the window's Convert! writes: the same builder over the same load.
TEST(ConvertTool, OutputMatchesTheBuilder) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "big.scenario_structure_bsp", fixture::LargeTag(70000, 3));
    ASSERT_EQ(RunConverter({"-q", tag}, folder.path()).status, 0);
    NoNames names;
    const LoadedTag loaded = LoadTag(tag, names);
    NoProgress progress;
    EXPECT_TRUE(FileContents(tag + ".obj") ==
                BuildObjText(loaded.image, loaded.set, progress).text);
}

TEST(ConvertTool, OutputOption) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const struct {
        std::string option;
        std::string written;
    } cases[] = {{"mesh", "mesh.obj"}, {"MESH.OBJ", "MESH.OBJ"}, {"mesh.ob", "mesh.ob.obj"}};
    for (const auto& c : cases) {
        const auto run = RunConverter({"-o", folder / c.option, tag}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FileContents(folder / c.written), kSmallTriangleObj) << c.option;
    }
    EXPECT_FALSE(fs::exists(tag + ".obj"));

    const auto toStandardOutput = RunConverter({"-o", "-", tag}, folder.path());
    EXPECT_EQ(toStandardOutput.status, 0);
    EXPECT_EQ(toStandardOutput.out, kSmallTriangleObj);
}

// Paths that are not ASCII reach the file system intact, from the command line (UTF-16 on
// Windows, where a letter outside the ANSI code page would not survive argv) through reading
// the tag to writing beside it.
TEST(ConvertTool, PathsWithLettersBeyondAscii) {
    TempFolder folder("\u00DCn\u00EFc\u00F8d\u00E9");
    const std::string tag =
        WriteTag(folder, "h\u00E4ll \u6728.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileContents(tag + ".obj"), kSmallTriangleObj);
    EXPECT_EQ(RunConverter({"-o", "-", tag}, folder.path()).out, kSmallTriangleObj);

    const std::string missing = folder / "f\u00E9hlt.scenario_structure_bsp";
    const auto failed = RunConverter({missing}, folder.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "quarvel-convert: " + missing + ": " + kMissingFileReason + "\n");
}

#ifndef _WIN32  // Windows names no stream "/dev/stdout"; "-o -" is its way there
// "/dev/stdout" is written through the standard output the tool was given, here a file that
// the runner reads back, and keeps its name.
TEST(ConvertTool, OutputToStandardOutputByName) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", "/dev/stdout", tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kSmallTriangleObj);
    EXPECT_FALSE(fs::exists("/dev/stdout.obj"));
}
#endif

TEST(ConvertTool, ListsNamesAsUtf8Lines) {
    TempFolder folder;
    const std::string first = WriteTag(folder, "one.scenario_structure_bsp", TwoLightmapTag());
    const std::string second =
        WriteTag(folder, "two.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"--list", first, second}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0_stone_floor\n1_caf\u00E9_wall\n0_stone_floor\n");
    EXPECT_FALSE(fs::exists(first + ".obj"));
}

// A batch goes on past a bad tag, reports it in the tool's form, and exits with 1.
TEST(ConvertTool, BatchReportsEachFailureAndConvertsTheRest) {
    TempFolder folder;
    const std::string good1 =
        WriteTag(folder, "good1.scenario_structure_bsp", fixture::SmallTriangleTag());
    const std::string good2 = WriteTag(folder, "good2.scenario_structure_bsp", TwoLightmapTag());
    const std::string missing = folder / "missing.scenario_structure_bsp";
    std::vector<std::uint8_t> refusedBytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    fixture::PutUInt32BE(refusedBytes, 324, 0xFFFFFFFF);
    const std::string refused = folder / "refused.scenario_structure_bsp";
    fixture::WriteFile(refused, refusedBytes);
    const std::string empty = folder / "empty.scenario_structure_bsp";
    fixture::WriteFile(empty, std::vector<std::uint8_t>(400, 0));

    const auto run =
        RunConverter({"-j", "3", good1, missing, refused, empty, good2}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarvel-convert: " + missing + ": " + kMissingFileReason +
                           "\n"
                           "quarvel-convert: " +
                           refused + ": " + kNotATagText +
                           ": the lightmap count (offset 324) is 4294967295, above 2147483647\n"
                           "quarvel-convert: " +
                           empty + ": " + kNotATagText +
                           ": the file has 400 bytes, fewer than the 712 of a tag's fixed part, "
                           "so there is nothing to convert\n");
    EXPECT_EQ(FileContents(good1 + ".obj"), kSmallTriangleObj);
    EXPECT_TRUE(fs::exists(good2 + ".obj"));
    for (const auto& bad : {missing, refused, empty}) EXPECT_FALSE(fs::exists(bad + ".obj")) << bad;
}

TEST(ConvertTool, WarnsAboutLinesLeftOut) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    bytes.resize(bytes.size() - 20 * 3 - 40);  // cut inside the last vertex record
    const std::string tag = folder / "cut.scenario_structure_bsp";
    fixture::WriteFile(tag, bytes);
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "quarvel-convert: warning: " + tag +
                           ": 4 lines left out: the tag's data ends at byte " +
                           std::to_string(bytes.size()) + "\n");
    EXPECT_TRUE(fs::exists(tag + ".obj"));
}

TEST(ConvertTool, UsageErrorsExitWithTwo) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-o", "x.obj", tag, tag},
        {"--list", "-o", "x.obj", tag},
        {"--frobnicate", tag},
        {"-j", "0", tag},
        {"-j", "many", tag},
        {"-o", "", tag},
    };
    for (const auto& arguments : cases) {
        const auto run = RunConverter(arguments, folder.path());
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.err.rfind("quarvel-convert: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with(testing::kUsageHint)) << run.err;
    }
    EXPECT_FALSE(fs::exists(tag + ".obj"));
    EXPECT_FALSE(fs::exists(folder / "x.obj"));
}

TEST(ConvertTool, HelpAndVersion) {
    TempFolder folder;
    const auto version = RunConverter({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quarvel-convert 1.00\n");
    const auto help = RunConverter({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"-o", "--list", "-j", "-q", "--version", "TAG"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(ConvertTool, SaveIntoAMissingFolderIsAnError) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", folder / "no-such-folder/mesh.obj", tag}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarvel-convert: " + (folder / "no-such-folder/mesh.obj") + ": " +
                           kMissingFolderReason + "\n");
    EXPECT_FALSE(fs::exists(folder.path() / "no-such-folder"));
}

// An old file that the new one may not replace stays byte for byte, with nothing beside it:
// its folder is read-only on POSIX systems, the file itself on Windows.
TEST(ConvertTool, FailedSaveIsAnErrorAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const fs::path out = folder.path() / "out";
    fs::create_directory(out);
    const std::string mesh = Utf8FromPath(out / "mesh.obj");
    fixture::WriteFile(mesh, {'o', 'l', 'd'});
    std::string converter = QUARVEL_CONVERT;
    const auto attempt = [&](const std::string& reason) {
        const auto run = RunConverter({"-o", mesh, tag}, folder.path(), converter);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quarvel-convert: " + mesh + ": " + reason + "\n");
        EXPECT_EQ(FileContents(mesh), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    };
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesW(PathFromUtf8(mesh).c_str(), FILE_ATTRIBUTE_READONLY));
    attempt(kAccessDeniedReason);
    ::SetFileAttributesW(PathFromUtf8(mesh).c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    converter = testing::ConverterCopyIn(folder.path());
    fixture::RunWithoutRootPowers(folder.path(), [&] {
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::remove);
        attempt("the file cannot be replaced safely because its folder is read-only");
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
    });
#endif
}

// ---------------------------------------------------------------------------------------------
// The UV layout check: --stats and --uv-layout.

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
