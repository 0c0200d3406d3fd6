#include <gtest/gtest.h>

#include "errors/Errors.h"
#include "fixture/TagBuilder.h"
#include "loader/TagLayout.h"

namespace quarvel {
namespace {

using fixture::BuildTagImage;
using fixture::Tag;

// The walk through every block it passes over, with the offsets worked out by hand.
TEST(WalkTagLayout, WorkedExample) {
    Tag tag;
    tag.leadingItemLength = 5;
    tag.itemLengths = {3, 0};
    tag.subBlockCounts = {1, 0, 2, 0, 0, 0, 1, 0};
    tag.count252 = 1;
    tag.count300 = 2;
    tag.leadingTriangles = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    tag.lightmaps = {fixture::Lightmap{{}, 3}, fixture::Lightmap{{}, 0}};

    const TagLayout layout = WalkTagLayout(BuildTagImage(tag));
    EXPECT_EQ(layout.lightmapCount, 2);
    EXPECT_EQ(layout.triangleBlockOffset, 933);
    EXPECT_EQ(layout.lightmapBlockOffset, 957);
    EXPECT_EQ(layout.materialCounts, (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(layout.totalMaterialCount, 3);
    EXPECT_EQ(layout.materialRecordsOffset, 1021);
}

TEST(WalkTagLayout, EmptyBlocksTakeNoRoom) {
    Tag tag;  // length72 = 0: a one-byte leading item, everything else empty
    tag.lightmaps = {fixture::Lightmap{{}, 0}};
    const TagLayout layout = WalkTagLayout(BuildTagImage(tag));
    EXPECT_EQ(layout.triangleBlockOffset, 713 + 96);
    EXPECT_EQ(layout.lightmapBlockOffset, layout.triangleBlockOffset);
    EXPECT_EQ(layout.materialCounts, std::vector<std::int32_t>{0});
    EXPECT_EQ(layout.totalMaterialCount, 0);
}

// An item length above 2^31 - 1 only moves what follows; here it moves everything past the
// end of the file, where every count reads as 0.
TEST(WalkTagLayout, HugeItemLengthIsAccepted) {
    Tag tag;
    tag.itemLengths = {0xFFFFFFF0};
    tag.lightmaps = {fixture::Lightmap{{}, 2}};
    const TagLayout layout = WalkTagLayout(BuildTagImage(tag));
    EXPECT_EQ(layout.triangleBlockOffset, 713 + 20 + (0xFFFFFFF0 + 1.0) + 96);
    EXPECT_EQ(layout.materialCounts, std::vector<std::int32_t>{0});
}

TEST(WalkTagLayout, ShortFilesHaveNoLightmaps) {
    for (const std::size_t length : {0, 1, 100, 324}) {
        const TagLayout layout = WalkTagLayout(MakeTagImage(std::vector<std::uint8_t>(length, 0)));
        EXPECT_EQ(layout.lightmapCount, 0) << length;
        EXPECT_TRUE(layout.materialCounts.empty());
    }
}

TEST(WalkTagLayout, LightmapRecordsPastTheEndHaveNoMaterials) {
    std::vector<std::uint8_t> bytes(712, 0);
    fixture::PutUInt32BE(bytes, 324, 5000);
    const TagLayout layout = WalkTagLayout(MakeTagImage(bytes));
    EXPECT_EQ(layout.lightmapCount, 5000);
    EXPECT_EQ(layout.materialCounts, std::vector<std::int32_t>(5000, 0));
    EXPECT_EQ(layout.totalMaterialCount, 0);
}

}  // namespace
}  // namespace quarvel
