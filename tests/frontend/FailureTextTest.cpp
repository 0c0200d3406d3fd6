// What every front end tells about a file that is not a tag: first that it does not look like
// one or is damaged, then the detail; files that are tags, and failures of the system, without.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/Errors.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "reports/FailureText.h"

namespace quarvel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::uint8_t> Text(const std::string& line, std::size_t bytes) {
    std::vector<std::uint8_t> text;
    while (text.size() < bytes) text.insert(text.end(), line.begin(), line.end());
    text.resize(bytes);
    return text;
}

// A PNG's signature and header chunk, then its (here arbitrary) data up to `bytes`.
std::vector<std::uint8_t> Png(std::size_t bytes) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',  // signature
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R',   // IHDR, 13
                                     0,    0,   4,   0,   0,    0,    4,    0,     // 1024 x 1024
                                     8,    6,   0,   0,   0,    0x7F, 0x1D, 0x2B, 0x81};
    for (std::size_t i = png.size(); i < bytes; ++i)
        png.push_back(static_cast<std::uint8_t>(i * 37));
    return png;
}

// The reason a front end gives for opening these bytes and converting them.
std::string ReasonFor(const std::vector<std::uint8_t>& bytes) {
    NoNames names;
    try {
        const LoadedTag tag = LoadTagFromImage(MakeTagImage(bytes), names);
        return tag.set.lightmapCount == 0 ? NoLightmapsReason(tag.image) : "(converts)";
    } catch (const std::exception& error) {
        return FailureReason(error);
    }
}

TEST(FailureText, AFileThatIsNotATagSaysSoBeforeTheDetail) {
    const std::string notATag = std::string(kNotATagText) + ": ";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* detail;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"shorter than the fixed part", std::vector<std::uint8_t>(711, 0),
         "the file has 711 bytes, fewer than the 712 of a tag's fixed part"},
        {"zeros", std::vector<std::uint8_t>(300'000, 0),
         "its first 712 bytes, a tag's fixed part, are all zero"},
        // Text and pictures claim counts no tag has; the detail names the field and its offset.
        {"notes", Text("Notes about the level: keep the stairs.\n", 5000), "(offset "},
        {"renamed PNG", Png(4096), "(offset "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = ReasonFor(c.bytes);
        EXPECT_THAT(reason, StartsWith(notATag));
        EXPECT_THAT(reason.substr(std::min(reason.size(), notATag.size())), HasSubstr(c.detail));
    }
}

TEST(FailureText, TagsAndTheSystemsFailuresKeepTheirOwnWords) {
    EXPECT_EQ(ReasonFor(fixture::BuildTagBytes(fixture::Tag{})), "the tag has no lightmaps");
    EXPECT_EQ(ReasonFor(fixture::BuildTagBytes(fixture::SmallTriangleTag())), "(converts)");
    EXPECT_EQ(FailureReason(FileError("a.scenario_structure_bsp", "No such file or directory")),
              "No such file or directory");
    EXPECT_EQ(FailureReason(std::bad_alloc()), "not enough memory");
}

}  // namespace
}  // namespace quarvel
