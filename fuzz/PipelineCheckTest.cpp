// The OBJ line check that the fuzzer relies on: it must refuse every kind of broken text.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PipelineCheck.h"
#include "errors/Errors.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel::fuzz {
namespace {

struct BrokenText {
    std::string text;
    const char* failure;
};

// A case's name is its text, escaped and cut short, so that it stays the same from build to
// build (the default printer shows the record's bytes, a heap pointer among them).
void PrintTo(const BrokenText& broken, std::ostream* out) {
    constexpr std::size_t kShown = 24;
    *out << '"';
    for (std::size_t i = 0; i < std::min(broken.text.size(), kShown); ++i) {
        const auto byte = static_cast<unsigned char>(broken.text[i]);
        if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
            *out << static_cast<char>(byte);
        } else {
            constexpr char kDigits[] = "0123456789ABCDEF";
            *out << "\\x" << kDigits[byte >> 4] << kDigits[byte & 15];
        }
    }
    *out << (broken.text.size() > kShown ? "...\"" : "\"") << ", " << broken.text.size()
         << " bytes";
}

class CheckObjLinesRefuses : public testing::TestWithParam<BrokenText> {};

TEST_P(CheckObjLinesRefuses, TheBrokenText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CheckObjLines(GetParam().text), GetParam().failure);
}

const std::string kGroup = "g Lightmap_0\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, CheckObjLinesRefuses,
                         testing::Values(BrokenText{"v 1 2 3\r\n", "does not start with group 0"},
                                         BrokenText{kGroup + "v 1 2 3", "without its"},
                                         BrokenText{kGroup + "v 1 2 3\r", "without its"},
                                         BrokenText{kGroup + "v 1 2 3\n", "without its"},
                                         BrokenText{kGroup + "v 1\r2 3\r\n", "without its"},
                                         BrokenText{kGroup + "f 1\r\r\n\n", "without its"},
                                         BrokenText{kGroup + "\n\r", "without its"},
                                         BrokenText{kGroup + "\r\n", "unknown kind"},
                                         BrokenText{kGroup + "x 1\r\n", "unknown kind"},
                                         BrokenText{kGroup + "vx 1\r\n", "unknown kind"},
                                         BrokenText{kGroup + "v\r\n", "unknown kind"},
                                         BrokenText{kGroup + "fv 1\r\n", "unknown kind"},
                                         BrokenText{kGroup + "v 1\t2\r\n", "outside printable"},
                                         BrokenText{kGroup + "v 1\x7F\r\n", "outside printable"},
                                         BrokenText{kGroup + "v \x80\r\n", "outside printable"},
                                         BrokenText{kGroup + std::string(300, 'v') +
                                                        std::string(1, '\0') + "\r\n",
                                                    "outside printable"}));

// The line ends are searched for several bytes at a time: a broken one is found at every
// length of line and every place in the text.
TEST(CheckObjLines, FindsABrokenLineEndAtEveryOffset) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (std::size_t length = 2; length < 20; ++length) {
        SCOPED_TRACE(length);
        const std::string line = "v " + std::string(length - 2, '1');
        std::string good = kGroup;
        for (int i = 0; i < 3; ++i) good += line + "\r\n";
        CheckObjLines(good);
        EXPECT_DEATH(CheckObjLines(good + line + "\n" + line + "\r\n"), "without its");
        EXPECT_DEATH(CheckObjLines(good + "x" + line + "\r\n"), "unknown kind");
    }
}

TEST(CheckObjLines, AcceptsWellFormedTexts) {
    CheckObjLines("");
    CheckObjLines(kGroup);
    std::string text = kGroup;
    for (int i = 0; i < 200; ++i) {
        text +=
            "v 1.5 -2 0.25\r\nvn 0 0 1\r\nvt 0.5 0.75\r\nf 1/1/1 2/2/2 3/3/3\r\ng Lightmap_1\r\n";
    }
    CheckObjLines(text);
    SUCCEED() << "no abort";
}

// A tag of 193 lightmaps claiming 4.29 million materials, none of them in the file: the fuzzer's
// budget refuses it before the table is built, and the pipeline check takes the refusal
// rather than passing the tag by.
TEST(CheckPipeline, BoundsClaimedCountsByTheFuzzBudget) {
    fixture::Tag claims;
    claims.lightmaps.resize(193);
    for (auto& lightmap : claims.lightmaps) lightmap.materialCount = 4290000 / 193;
    const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(claims);
    NoNames names;
    try {
        (void)LoadTagFromImage(MakeTagImage(bytes), names, kFuzzTableBudgetBytes);
        ADD_FAILURE() << "loaded within the fuzz budget";
    } catch (const TagRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("table budget of 4 MiB"), std::string::npos)
            << refused.what();
    }
    CheckPipeline(bytes.data(), bytes.size(), ThreadedBuild::everyInput, kFuzzTableBudgetBytes);

    // A few materials in as many lightmaps fit it, and go through the whole pipeline.
    for (auto& lightmap : claims.lightmaps) lightmap.materialCount = 50;
    const std::vector<std::uint8_t> fits = fixture::BuildTagBytes(claims);
    EXPECT_EQ(
        LoadTagFromImage(MakeTagImage(fits), names, kFuzzTableBudgetBytes).set.totalMaterialCount,
        193 * 50);
    CheckPipeline(fits.data(), fits.size(), ThreadedBuild::everyInput, kFuzzTableBudgetBytes);
}

}  // namespace
}  // namespace quarvel::fuzz
