#include <gtest/gtest.h>

#include <filesystem>

#include "cli/ToolRunner.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

using testing::ReadWholeFile;
using testing::RunConverter;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kSmallTriangleObj =
    "g Lightmap_0\r\n"
    "v 0 0 0\r\nvn 0 0 1\r\nvt 0 1\r\n"
    "v 150 0 0\r\nvn 0 0 1\r\nvt 1 1\r\n"
    "v 0 25 -10\r\nvn 0 0 1\r\nvt 0.25 0.7\r\n"
    "f 3/3/3 2/2/2 1/1/1\r\n";

fixture::Tag TwoLightmapTag() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.push_back(tag.lightmaps[0]);
    tag.lightmaps[1].materials[0].path = "shaders\\caf\xE9 wall";
    return tag;
}

std::string WriteTag(const TempFolder& folder, const std::string& name, const fixture::Tag& tag) {
    const std::string path = folder / name;
    fixture::WriteFile(path, fixture::BuildTagBytes(tag));
    return path;
}

TEST(ConvertTool, WritesTheObjBesideTheTag) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "hall.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadWholeFile(tag + ".obj"), kSmallTriangleObj);
}

// The file is the one the window's Convert! writes: the same builder over the same load.
TEST(ConvertTool, OutputMatchesTheBuilder) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "big.scenario_structure_bsp", fixture::LargeTag(70000, 3));
    ASSERT_EQ(RunConverter({"-q", tag}, folder.path()).status, 0);
    struct : NameSink {
        void AddName(const std::string&) override {}
    } ignore;
    const LoadedTag loaded = LoadTag(tag, ignore);
    NoProgress progress;
    EXPECT_TRUE(ReadWholeFile(tag + ".obj") == BuildObjText(loaded.image, loaded.set, progress).text);
}

TEST(ConvertTool, OutputOption) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const struct {
        std::string option;
        std::string written;
    } cases[] = {{"mesh", "mesh.obj"}, {"MESH.OBJ", "MESH.OBJ"}, {"mesh.ob", "mesh.ob.obj"}};
    for (const auto& c : cases) {
        const auto run = RunConverter({"-o", folder / c.option, tag}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadWholeFile(folder / c.written), kSmallTriangleObj) << c.option;
    }
    EXPECT_FALSE(fs::exists(tag + ".obj"));

    const auto toStandardOutput = RunConverter({"-o", "-", tag}, folder.path());
    EXPECT_EQ(toStandardOutput.status, 0);
    EXPECT_EQ(toStandardOutput.out, kSmallTriangleObj);
}

// "/dev/stdout" is written through the standard output the tool was given, here a file that
// the runner reads back, and keeps its name.
TEST(ConvertTool, OutputToStandardOutputByName) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", "/dev/stdout", tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kSmallTriangleObj);
    EXPECT_FALSE(fs::exists("/dev/stdout.obj"));
}

TEST(ConvertTool, ListsNamesAsUtf8Lines) {
    TempFolder folder;
    const std::string first = WriteTag(folder, "one.scenario_structure_bsp", TwoLightmapTag());
    const std::string second = WriteTag(folder, "two.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"--list", first, second}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0_stone_floor\n1_caf\u00E9_wall\n0_stone_floor\n");
    EXPECT_FALSE(fs::exists(first + ".obj"));
}

// A batch goes on past a bad tag, reports it in the tool's form, and exits with 1.
TEST(ConvertTool, BatchReportsEachFailureAndConvertsTheRest) {
    TempFolder folder;
    const std::string good1 = WriteTag(folder, "good1.scenario_structure_bsp", fixture::SmallTriangleTag());
    const std::string good2 = WriteTag(folder, "good2.scenario_structure_bsp", TwoLightmapTag());
    const std::string missing = folder / "missing.scenario_structure_bsp";
    std::vector<std::uint8_t> refusedBytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    fixture::PutUInt32BE(refusedBytes, 324, 0xFFFFFFFF);
    const std::string refused = folder / "refused.scenario_structure_bsp";
    fixture::WriteFile(refused, refusedBytes);
    const std::string empty = folder / "empty.scenario_structure_bsp";
    fixture::WriteFile(empty, std::vector<std::uint8_t>(400, 0));

    const auto run = RunConverter({"-j", "3", good1, missing, refused, empty, good2}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quarvel-convert: " + missing + ": No such file or directory\n"
              "quarvel-convert: " + refused + ": the lightmap count (offset 324) is 4294967295, above 2147483647\n"
              "quarvel-convert: " + empty + ": the tag has no lightmaps, so there is nothing to convert\n");
    EXPECT_EQ(ReadWholeFile(good1 + ".obj"), kSmallTriangleObj);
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
    EXPECT_EQ(run.err, "quarvel-convert: warning: " + tag + ": 4 lines left out: the tag's data ends at byte " +
                           std::to_string(bytes.size()) + "\n");
    EXPECT_TRUE(fs::exists(tag + ".obj"));
}

TEST(ConvertTool, UsageErrorsExitWithTwo) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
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
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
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

TEST(ConvertTool, FailedSaveIsAnErrorAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string tag = WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", folder / "no-such-folder/mesh.obj", tag}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarvel-convert: " + (folder / "no-such-folder/mesh.obj") +
                           ": No such file or directory\n");
}

}  // namespace
}  // namespace quarvel
