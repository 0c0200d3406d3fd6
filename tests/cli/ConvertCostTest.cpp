// What the converter holds on tags whose claims cost far more than their bytes: the UV check's
// rows come out in order as each page is known, and a tag past the check's budget is refused
// with its message.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/OrderedOutput.h"
#include "cli/ToolRunner.h"
#include "fixture/HostileTags.h"
#include "fixture/TagBuilder.h"
#include "reports/UvFiguresTable.h"
#include "uvlayout/UvCheckPlan.h"

namespace quarvel {
namespace {

using testing::FileContents;
using testing::RunConverter;
using testing::TempFolder;

std::string WriteBytes(const TempFolder& folder, const std::string& name,
                       const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder / name;
    fixture::WriteFile(path, bytes);
    return path;
}

std::string FileText(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fseek(file, 0, SEEK_END);
    return text;
}

TEST(OrderedOutput, ALaterTagsTextWaitsForItsTurn) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    cli::OrderedOutput output(file, 3);
    output.Write(0, "a0 ");
    output.Write(2, "c ");
    output.Write(1, "b0 ");
    EXPECT_EQ(FileText(file), "a0 ");
    output.Write(0, "a1 ");
    output.Turn(1);
    EXPECT_EQ(FileText(file), "a0 a1 b0 ");
    output.Write(1, "b1 ");
    output.Turn(2);
    output.Turn(3);
    EXPECT_EQ(FileText(file), "a0 a1 b0 b1 c ");
    EXPECT_EQ(output.Failure(1), "");
    std::fclose(file);
}

TEST(OrderedOutput, AFailedWriteIsTheTagsFailure) {
    TempFolder folder;
    const std::string path = folder / "read-only.txt";
    fixture::WriteFile(path, {});
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    cli::OrderedOutput output(file, 2);
    output.Write(1, "kept");
    output.Write(0, "written");
    EXPECT_NE(output.Failure(0), "");
    EXPECT_EQ(output.Failure(1), "");
    std::fclose(file);
}

// The rows of lightmaps that hold nothing, as the figures table writes them.
std::string EmptyRows(std::int32_t count, const std::string& tagField = "") {
    std::string rows;
    for (std::int32_t n = 0; n < count; ++n) {
        UvLayoutStats stats;
        stats.lightmap = n;
        rows += UvStatsLine(stats, tagField);
    }
    return rows;
}

// Past one round of streamed pages, and in a batch beside other tags, the rows come in order.
TEST(ConvertCost, StatsOfMillionsOfClaimedLightmapsComeOutInOrder) {
    TempFolder folder;
    constexpr std::uint32_t kClaimed = 3 * kUvStreamedRoundPages + 17;
    const std::string claims =
        WriteBytes(folder, "claims.scenario_structure_bsp",
                   fixture::BuildTagBytes(fixture::LightmapClaimTag(kClaimed)));
    EXPECT_LE(FileContents(claims).size(), 1024u);
    const auto run = RunConverter({"--stats", "-j", "3", claims}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == UvStatsHeader(false) + EmptyRows(kClaimed)) << run.out.substr(0, 400);

    const std::string empty = WriteBytes(folder, "empty.scenario_structure_bsp",
                                         fixture::BuildTagBytes(fixture::EmptyLightmapsTag(1000)));
    const auto batch = RunConverter({"--stats", "-j", "3", empty, claims, empty}, folder.path());
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(batch.out == UvStatsHeader(true) + EmptyRows(1000, TsvField(empty)) +
                                 EmptyRows(kClaimed, TsvField(claims)) +
                                 EmptyRows(1000, TsvField(empty)));
}

// Records that share their face lines: past the budget every mode of the check refuses the tag
// with the page, its face lines and the budget named; just within it, the check runs.
TEST(ConvertCost, SharedRecordsPastTheBudgetAreRefused) {
    TempFolder folder;
    const std::uint64_t fits = kUvCheckBudgetBytes / kUvBytesPerFaceLine;
    const auto records = static_cast<std::uint32_t>(fits / 10000 + 1);
    const std::string shared =
        WriteBytes(folder, "shared.scenario_structure_bsp",
                   fixture::BuildTagBytes(fixture::SharedRecordsTag(records, 10000)));
    const std::vector<std::vector<std::string>> modes = {
        {"--stats"}, {"--overlaps"}, {"--uv-layout", folder.path().string()}};
    for (const std::vector<std::string>& mode : modes) {
        std::vector<std::string> arguments = mode;
        arguments.push_back(shared);
        const auto run = RunConverter(arguments, folder.path());
        EXPECT_EQ(run.status, 1) << mode[0];
        EXPECT_EQ(run.err.rfind("quarvel-convert: " + shared + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(": lightmap 0 holds " + std::to_string(records * 10000) +
                               " face lines that would need "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("MiB for the UV check, more than its budget of 1024 MiB\n"),
                  std::string::npos)
            << run.err;
    }
    const std::string within = WriteBytes(folder, "within.scenario_structure_bsp",
                                          fixture::SharedRecordsTagBytes(20, 1000));
    const auto run = RunConverter({"--stats", "--uv-size", "64", within}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) read.push_back(line);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].rfind("0\t20\t", 0), 0u) << read[1];
}

}  // namespace
}  // namespace quarvel
