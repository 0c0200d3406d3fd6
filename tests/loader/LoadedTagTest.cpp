/*
 * Checks what happens when a whole tag is loaded: which field values and file lengths are refused,
 * with what message, and what an accepted tag yields. The refusal tests take sound or all-zero
 * bytes, overwrite a few big-endian fields and pass the result to RefusalOf, which turns the
 * exception into text to search. The other tests load from memory or from files in a temporary
 * folder and compare the lightmap set, the image bytes and the names collected along the way.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "errors/Errors.h"
#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#include "loader/LoadedTag.h"
#include "loader/LoaderTestSupport.h"

namespace quarvel {
namespace {

using fixture::FourMaterialTag;
using fixture::PutUInt32BE;
using testing::CollectedNames;

// Returns the refusal's text, or "(loaded)" when the load succeeds, so a caller's search for a
// message fails in that case too. Other exception types are not caught here. The sink must still
// be empty after a refusal: names may be handed over only once nothing can refuse the tag any
// more.
std::string RefusalOf(const std::vector<std::uint8_t>& bytes) {
    CollectedNames names;
    try {
        LoadTagFromImage(MakeTagImage(bytes), names);
    } catch (const TagRefused& refused) {
        EXPECT_TRUE(names.names.empty()) << "a refused tag handed over names";
        return refused.what();
    }
    return "(loaded)";
}

// Each limit of the walk and the table once: the field is overwritten in an otherwise sound
// tag and the message must name what is wrong.
TEST(LoadTag, RefusesValuesOutsideTheLimits) {
    fixture::Layout laid;
    const std::vector<std::uint8_t> sound = fixture::BuildTagBytes(FourMaterialTag(), &laid);
    // Lightmap records are 32 bytes apart with the material count at 20, so lightmap 1's count
    // lies 32 + 20 = 52 bytes from here.
    const std::size_t lightmapRecords = laid.lightmapBlockOffset;
    const std::size_t material = laid.materialRecordsOffset;  // lightmap 0, material 0
    // Material records are 256 bytes apart, so this is the third record of lightmap 0, and its
    // case also shows that the message names the right material.
    const std::size_t material2 = material + 2 * 256;

    // Several values are in range by themselves and fail only in the arithmetic. 0x7FFFFFFF passes
    // as a length but not with 1 added. For the total, lightmap 0 claims 2147483647 materials and
    // lightmap 1 adds its one, giving 2147483648. For the vertices, 56 x 39999999 = 2239999944.
    const struct {
        const char* what;
        // Offsets and the values to put there. The sub-block sum overwrites two counts: their
        // elements take 28 bytes together, so 28 x 100000000 + 96 = 2800000096.
        std::vector<std::pair<std::size_t, std::uint32_t>> fields;
        // Looked for as a part of the refusal, so a case can stop before an offset that depends on
        // the fixture's layout.
        std::string message;
    } cases[] = {
        {"leading item length + 1",
         {{72, 0x7FFFFFFF}},
         "the size of the leading item (its length + 1) (offset 72) is 2147483648, above "
         "2147483647"},
        {"count above the range",
         {{228, 0xFFFFFFFF}},
         "the count of 20-byte elements (offset 228) is 4294967295, above 2147483647"},
        {"element block product",
         {{228, 200000000}},
         "the size of the block of 20-byte elements (count at 228) is 4000000000"},
        {"sub-block product",
         {{laid.triangleBlockOffset - 96 + 48, 0x10000000}},
         "the size of sub-block 4 is 5368709120"},
        {"sub-block sum",
         {{laid.triangleBlockOffset - 96, 100000000}, {laid.triangleBlockOffset - 84, 100000000}},
         "the size of the sub-blocks is 2800000096"},
        {"triangle block product",
         {{312, 400000000}},
         "the size of the triangle block is 2400000000"},
        {"lightmap count above the range",
         {{324, 0xFFFFFFFF}},
         "the lightmap count (offset 324) is 4294967295, above 2147483647"},
        {"material count above the range",
         {{lightmapRecords + 32 + 20, 0xFFFFFFFF}},
         "the material count of lightmap 1 (offset " + std::to_string(lightmapRecords + 52) +
             ") is 4294967295, above 2147483647"},
        {"total material count",
         {{lightmapRecords + 20, 0x7FFFFFFF}},
         "the total material count is 2147483648"},
        {"path length + 1",
         {{material + 8, 0x7FFFFFFF}},
         "the path length + 1 of material 0 (offset " + std::to_string(material + 8) +
             ") is 2147483648, above 2147483647"},
        {"first triangle product",
         {{material2 + 20, 400000000}},
         "6 x the first triangle of material 2 is 2400000000"},
        {"triangle count product",
         {{material + 24, 400000000}},
         "6 x the triangle count of material 0 is 2400000000"},
        {"vertex count product",
         {{material + 180, 40000000}},
         "56 x (vertex count - 1) of material 0 is 2239999944"},
        {"lightmap vertex count product",
         {{material + 200, 40000000}},
         "56 x (lightmap vertex count - 1) of material 0 is 2239999944"},
        {"data size above the range",
         {{material + 216, 0x80000000}},
         "the first data size of material 0 (offset " + std::to_string(material + 216) +
             ") is 2147483648, above 2147483647"},
        {"path past the end",
         {{material + 236, 0x7FFFFFFF}},
         "the path of material 1 would start at offset"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so that one case's damage cannot cause the next one's refusal.
        std::vector<std::uint8_t> bytes = sound;
        for (const auto& [offset, value] : c.fields) PutUInt32BE(bytes, offset, value);
        EXPECT_NE(RefusalOf(bytes).find(c.message), std::string::npos)
            << c.what << ": " << RefusalOf(bytes);
    }
}

TEST(LoadTag, RefusesAReadCutByTheEndOfTheFile) {
    // The count takes bytes 324 to 327, and a read may use the one zero kept after the file. At
    // both lengths byte 327 lies beyond that zero. The bytes before are zeros, so the walk gets as
    // far as this field.
    for (const std::size_t length : {325, 326}) {  // the count at 324 would need T[L + 1]
        EXPECT_NE(
            RefusalOf(std::vector<std::uint8_t>(length, 0))
                .find("the lightmap count (offset 324) is cut off by the end of the file at byte " +
                      std::to_string(length)),
            std::string::npos);
    }
}

TEST(LoadTag, RefusesCountsBeyondTheTableBudget) {
    std::vector<std::uint8_t> bytes(400, 0);
    // 16777217 is 2^24 + 1, far below the 2147483647 allowed for a count, so only the memory
    // budget can refuse it.
    PutUInt32BE(bytes, 324, 16777217);
    EXPECT_NE(RefusalOf(bytes).find("the lightmap count (offset 324) is 16777217, more than the "
                                    "loader's table budget of 1024 MiB allows"),
              std::string::npos);

    // Ten million materials in one lightmap whose record lies past the end.
    std::vector<std::uint8_t> many(400, 0);
    PutUInt32BE(many, 324, 1);
    PutUInt32BE(many, 72, 0);
    const TagImage probe = MakeTagImage(many);
    // The 712-byte fixed part and a leading item of 0 + 1 bytes make 713. With 96 bytes for the
    // empty sub-blocks, the record starts at 809 and its count at 829.
    const double recordOffset = 713 + 96 + 20;  // lightmap record 0's material count
    // The file ends right after the count, at 833 bytes, so the claim is read as written although
    // no material record follows it.
    many.resize(static_cast<std::size_t>(recordOffset) + 4, 0);
    PutUInt32BE(many, static_cast<std::size_t>(recordOffset), 10000000);
    EXPECT_NE(RefusalOf(many).find("the tag claims 10000000 materials in 1 lightmaps"),
              std::string::npos);
}

TEST(LoadTag, TagsThatEndEarlyStillLoad) {
    CollectedNames names;
    EXPECT_EQ(LoadTagFromImage(MakeTagImage({}), names).set.lightmapCount, 0);

    // A lightmap count but nothing after the fixed part: lightmaps without materials.
    std::vector<std::uint8_t> bytes(712, 0);
    // The lightmap records would start at 712 + 1 + 96 = 809, past these 712 bytes, so their
    // material counts read as 0.
    PutUInt32BE(bytes, 324, 3);
    const LoadedTag tag = LoadTagFromImage(MakeTagImage(bytes), names);
    EXPECT_EQ(tag.set.lightmapCount, 3);
    EXPECT_EQ(tag.set.totalMaterialCount, 0);
    EXPECT_TRUE(names.names.empty());
}

TEST(LoadTag, ListsNamesInGlobalOrder) {
    CollectedNames names;
    const LoadedTag tag = LoadTagFromImage(fixture::BuildTagImage(FourMaterialTag()), names);
    EXPECT_EQ(names.names,
              (std::vector<std::string>{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    // Lightmap 0 holds three materials, so the first one of lightmap 1 has index 3, not 0.
    EXPECT_EQ(tag.set.lightmaps[1].materials[0].globalIndex, 3);
}

// A load keeps nothing of the one before: after a larger tag, the smaller one's image is its
// file's bytes and the zero after them, and its table and names are its own.
TEST(LoadTag, ASecondLoadKeepsNothingOfTheFirst) {
    const fixture::TempFolder folder;
    const std::string first = folder / "first.scenario_structure_bsp";
    const std::string second = folder / "second.scenario_structure_bsp";
    const std::vector<std::uint8_t> larger = fixture::BuildTagBytes(FourMaterialTag());
    std::vector<std::uint8_t> smaller = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    // Leftover bytes could show behind the second image only if the first was longer.
    ASSERT_GT(larger.size(), smaller.size());
    fixture::WriteFile(first, larger);
    fixture::WriteFile(second, smaller);

    CollectedNames names;
    LoadedTag tag = LoadTag(first, names);
    ASSERT_EQ(tag.set.totalMaterialCount, 4);
    // The sink only appends, so the first tag's four names have to go before the second load.
    names.names.clear();
    tag = LoadTag(second, names);
    // Added after the file was written: the file must lack this zero, while the loaded image must
    // have it.
    smaller.push_back(0);
    EXPECT_EQ(std::vector<std::uint8_t>(tag.image.bytes.begin(), tag.image.bytes.end()), smaller);
    EXPECT_EQ(tag.set.lightmapCount, 1);
    ASSERT_EQ(tag.set.lightmaps.size(), 1u);
    ASSERT_EQ(tag.set.lightmaps[0].materials.size(), 1u);
    EXPECT_EQ(tag.set.lightmaps[0].materials[0].globalIndex, 0);
    EXPECT_EQ(names.names, std::vector<std::string>{"0_stone_floor"});
}

}  // namespace
}  // namespace quarvel
