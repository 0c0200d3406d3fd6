/*
 * Checks how the table of lightmaps and materials is built from an image and a layout, and how a
 * material gets its display name. Some tests write the layout and bytes by hand, which tests the
 * table without the layout walk; others build a tag with the fixture and run WalkTagLayout first.
 * The offsets matter most: each material's path and data follow the previous one's, so one wrong
 * size shifts what comes after it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "errors/Errors.h"
#include "fixture/TagBuilder.h"
#include "loader/LoaderTestSupport.h"
#include "loader/MaterialTable.h"

namespace quarvel {
namespace {

using fixture::PutUInt32BE;
using testing::CollectedNames;

// Copies the text without a terminator, so callers append the zero byte themselves. The range from
// offset on must already lie within the vector, which is not grown.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// Three lightmaps with 2, 0 and 1 materials, records at 1000, triangle block at 500, every
// offset worked out by hand.
struct WorkedExample {
    // The filler is not zero, so a read from a wrong offset gives a large number or odd text
    // instead of passing for an empty field.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2100, 0xC3);
    TagLayout layout;

    // The bytes follow one chain: two 256-byte records from 1000 end at 1512, the first path and
    // data take 5 + 100 + 20 bytes up to 1637, and the second take 3 + 50 + 0 up to 1690. Lightmap
    // 1 has no materials and takes no bytes, so lightmap 2's record starts right there. Changing a
    // length or data size here means moving the later offsets too.
    WorkedExample() {
        layout.lightmapCount = 3;
        layout.triangleBlockOffset = 500;
        layout.materialCounts = {2, 0, 1};
        layout.totalMaterialCount = 3;
        layout.materialRecordsOffset = 1000;
        Record(1000, 4, 10, 2, 100, 20, 7, 7);
        Record(1256, 2, 12, 1, 50, 0, 4, 0);
        Record(1690, 23, 0, 0, 0, 0, 0, 0);
        PutText(bytes, 1512, std::string("ab\\c", 4) + '\0');
        PutText(bytes, 1637, std::string("q ", 2) + '\0');
        PutText(bytes, 1946, std::string("dir one\\sub\\stone floor") + '\0');
    }
    // Writes one material record that starts at r. The two data sizes matter only through their
    // sum, the distance from the start of this material's vertex data to the next path or record.
    // Fields not written keep the filler.
    void Record(std::size_t r, std::uint32_t pathLength, std::uint32_t firstTriangle,
                std::uint32_t triangles, std::uint32_t firstData, std::uint32_t secondData,
                std::uint32_t vertices, std::uint32_t lightmapVertices) {
        PutUInt32BE(bytes, r + 8, pathLength);
        PutUInt32BE(bytes, r + 20, firstTriangle);
        PutUInt32BE(bytes, r + 24, triangles);
        PutUInt32BE(bytes, r + 180, vertices);
        PutUInt32BE(bytes, r + 200, lightmapVertices);
        PutUInt32BE(bytes, r + 216, firstData);
        PutUInt32BE(bytes, r + 236, secondData);
    }
};

TEST(BuildMaterialTable, WorkedExample) {
    const WorkedExample example;
    CollectedNames names;
    const LightmapSet set = BuildMaterialTable(MakeTagImage(example.bytes), example.layout, names);

    ASSERT_EQ(set.lightmapCount, 3);
    EXPECT_EQ(set.totalMaterialCount, 3);
    ASSERT_EQ(set.lightmaps.size(), 3u);
    EXPECT_EQ(set.lightmaps[0].materialCount, 2);
    EXPECT_EQ(set.lightmaps[1].materialCount, 0);
    EXPECT_TRUE(set.lightmaps[1].materials.empty());
    EXPECT_EQ(set.lightmaps[2].materialCount, 1);

    // Triangles are 6 bytes each, in both offset and length: the first material's triangle 10 lies
    // at 500 + 60 = 560, and its 2 triangles take 12 bytes.
    const struct {
        std::size_t lightmap;
        std::size_t material;
        std::int32_t globalIndex;
        double vertexDataOffset;
        double triangleByteOffset;
        std::int32_t triangleByteLength;
        std::int32_t vertexCount;
        std::int32_t lightmapVertexCount;
        const char* displayName;
    } expected[] = {
        // Child data at 1000 + 2 x 256 = 1512: a path of 4 + 1 bytes, then the vertex data.
        {0, 0, 0, 1517, 500 + 6 * 10, 12, 7, 7, "0_c"},
        // After the first material's 5 + 100 + 20 bytes: a path of 2 + 1 bytes at 1637.
        {0, 1, 1, 1640, 500 + 6 * 12, 6, 4, 0, "1_q_"},
        // Lightmap 2's records at 1690, its child data at 1946 with a path of 23 + 1 bytes.
        {2, 0, 2, 1946 + 24, 500, 0, 0, 0, "2_stone_floor"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.displayName);
        // Uses at() because only the number of lightmaps was asserted: a missing material then
        // throws instead of reading out of bounds.
        const LightmapMaterial& material = set.lightmaps[e.lightmap].materials.at(e.material);
        EXPECT_EQ(material.globalIndex, e.globalIndex);
        EXPECT_EQ(material.vertexDataOffset, e.vertexDataOffset);
        EXPECT_EQ(material.triangleByteOffset, e.triangleByteOffset);
        EXPECT_EQ(material.triangleByteLength, e.triangleByteLength);
        EXPECT_EQ(material.vertexCount, e.vertexCount);
        EXPECT_EQ(material.lightmapVertexCount, e.lightmapVertexCount);
        EXPECT_EQ(material.displayName, e.displayName);
    }

    EXPECT_EQ(names.names, (std::vector<std::string>{"0_c", "1_q_", "2_stone_floor"}));
}

TEST(MaterialDisplayName, NameRule) {
    // The name is the index, an underscore and the text after the last backslash, with spaces
    // turned into underscores. A forward slash does not separate, and a path that ends in a
    // backslash leaves only "7_". Bytes above 0x7F are converted from Windows-1252 to UTF-8, so
    // 0x80 becomes the euro sign. 2147483646 is the last index possible when the total count may
    // reach 2147483647.
    const struct {
        std::int32_t index;
        const char* path;
        const char* name;
    } cases[] = {
        {4, "dir one\\sub\\stone floor", "4_stone_floor"},
        {0, "glass", "0_glass"},
        {7, "shaders\\", "7_"},
        {1, "a b\\c d", "1_c_d"},
        {7, "", "7_"},
        {12, "\\", "12_"},
        {3, "x\\caf\xE9 \x80", "3_caf\u00E9_\u20AC"},
        {2147483646, "a/b", "2147483646_a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaterialDisplayName(c.index, c.path), c.name) << c.path;
}

// The path text is read with a cap of path length - 1: at most path length characters,
// fewer when a zero byte comes first.
TEST(BuildMaterialTable, PathLengthLimitsTheName) {
    // A length of 3 cuts "abcdef" to "abc", while a length of 10 still stops at the zero after
    // "abcd". A length of 0 gives no text, whatever bytes are stored.
    const struct {
        std::uint32_t pathLength;
        std::string stored;
        const char* name;
    } cases[] = {
        {3, "abcdef", "0_abc"},
        {10, std::string("abcd\0xyzzyxw", 12), "0_abcd"},
        {0, "ignored", "0_"},
        {5, std::string("\0abcd", 5), "0_"},
    };
    for (const auto& c : cases) {
        fixture::Material material;
        material.path = c.stored;
        // Set apart from the stored text, so that the length field can disagree with the bytes
        // that follow.
        material.pathLength = c.pathLength;
        fixture::Tag tag;
        tag.lightmaps = {fixture::Lightmap{{material}, {}}};
        const TagImage image = fixture::BuildTagImage(tag);
        CollectedNames names;
        const LightmapSet set = BuildMaterialTable(image, WalkTagLayout(image), names);
        EXPECT_EQ(set.lightmaps[0].materials[0].displayName, c.name) << c.pathLength;
    }
}

// With 2, 0 and 3 materials the indexes are 0 and 1, none, then 2 to 4: an empty lightmap uses up
// no index.
TEST(BuildMaterialTable, GlobalIndexRunsAcrossLightmaps) {
    fixture::Tag tag;
    tag.lightmaps.resize(3);
    tag.lightmaps[0].materials.resize(2);
    tag.lightmaps[2].materials.resize(3);
    for (auto& lightmap : tag.lightmaps)
        for (auto& material : lightmap.materials) material.path = "m";
    // Vertices and trailing bytes give this material data of its own, so the next material's
    // offset is right only if both are counted.
    tag.lightmaps[2].materials[1].vertices.resize(2);
    tag.lightmaps[2].materials[1].trailingDataBytes = 9;

    fixture::Layout laid;
    const TagImage image = fixture::BuildTagImage(tag, &laid);
    CollectedNames names;
    const LightmapSet set = BuildMaterialTable(image, WalkTagLayout(image), names);
    EXPECT_EQ(names.names, (std::vector<std::string>{"0_m", "1_m", "2_m", "3_m", "4_m"}));
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < set.lightmaps[i].materials.size(); ++j) {
            // The fixture noted where it put each material's data, so this compares the table with
            // the bytes as laid out, not with a second calculation.
            EXPECT_EQ(set.lightmaps[i].materials[j].vertexDataOffset, laid.vertexDataOffsets[i][j]);
        }
    }
    EXPECT_EQ(set.lightmaps[2].materials[0].globalIndex, 2);
    EXPECT_EQ(set.lightmaps[2].materials[2].globalIndex, 4);
    EXPECT_EQ(set.lightmaps[2].materials[1].vertexCount, 2);
}

// Records that lie past the end read as zeros: counts of 0, an empty path, the name "g_".
TEST(BuildMaterialTable, RecordsPastTheEndGiveEmptyMaterials) {
    TagLayout layout;
    layout.lightmapCount = 2;
    layout.materialCounts = {1, 2};
    layout.totalMaterialCount = 3;
    layout.materialRecordsOffset = 5000;
    layout.triangleBlockOffset = 900;
    CollectedNames names;
    // The 800 bytes are not zero, so the zeros expected below can only come from reading past the
    // end.
    const LightmapSet set =
        BuildMaterialTable(MakeTagImage(std::vector<std::uint8_t>(800, 0x42)), layout, names);
    EXPECT_EQ(names.names, (std::vector<std::string>{"0_", "1_", "2_"}));
    // Lightmap 0 ends at 5257 with its one-byte path and no data, so this last record lies at 5257
    // + 256 = 5513.
    const LightmapMaterial& material = set.lightmaps[1].materials[1];
    EXPECT_EQ(material.vertexCount, 0);
    EXPECT_EQ(material.triangleByteLength, 0);
    // The triangle block's offset plus 6 x 0, since the first triangle also reads as 0.
    EXPECT_EQ(material.triangleByteOffset, 900);
    // Lightmap 0's child data starts at 5256; its path takes one byte.
    EXPECT_EQ(set.lightmaps[0].materials[0].vertexDataOffset, 5257);
}

}  // namespace
}  // namespace quarvel
