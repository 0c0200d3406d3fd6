#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loader/MaterialRecords.h"

namespace quarvel {
namespace {

struct ExpectedRecords {
    RecordRun positions, normals, textures, wholeTriangles, liveTriangles;
    std::int64_t vertices, recorded, triangles, zeroTriangles;
};

void ExpectRun(const RecordRun& run, const RecordRun& expected, const char* what) {
    EXPECT_EQ(run.first, expected.first) << what;
    EXPECT_EQ(run.count, expected.count) << what;
}

// Each case's runs worked out by hand from the record layout: vertex records 56 bytes apart
// (position at 0, normal at 12, 12 bytes each), the lightmap vertex records after them 20 apart
// (u and v at 12), triangle records 6 apart; a read may take the zero after the file.
TEST(RecordsOf, LeavesOutTheRecordsBeforeAndAfterTheFile) {
    const struct {
        const char* name;
        std::size_t fileBytes;  // 0: no image
        std::int32_t vertexCount, lightmapVertexCount;
        double vertexData, triangleData;
        std::int32_t triangleBytes;
        ExpectedRecords expected;
    } cases[] = {
        // Positions at -100, -44, 12, 68, 124; normals 12 later; the first lightmap vertex
        // record's u at -100 + 280 + 12 = 192, the last offset an 8-byte read may start at
        // in a 200-byte file (the zero after it included); triangles from -10 on.
        {"negative offsets in a 200-byte file",
         200,
         5,
         7,
         -100,
         -10,
         60,
         {{2, 3}, {2, 3}, {0, 1}, {2, 8}, {2, 8}, 5, 5, 10, 0}},
        // Positions at 40, 96, 152 of a 100-byte file; the one lightmap vertex record's u at
        // 40 + 168 + 12; triangles at 90, 96 and 102: the second starts before the end, the
        // third reads 0 in every corner.
        {"a file that ends inside the records",
         100,
         3,
         1,
         40,
         90,
         18,
         {{0, 1}, {0, 1}, {0, 0}, {0, 1}, {0, 2}, 3, 1, 3, 1}},
        {"no image", 0, 2, 2, 0, 0, 12, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 2, 2, 2, 0}},
        {"negative counts and a byte length that is no whole record",
         100,
         -3,
         5,
         0,
         0,
         -7,
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, 0, 0, 0}},
        {"every record before the file",
         100,
         2,
         2,
         -1000,
         -1000,
         12,
         {{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, 2, 2, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TagImage image =
            c.fileBytes == 0 ? TagImage{} : MakeTagImage(std::vector<std::uint8_t>(c.fileBytes));
        LightmapMaterial material;
        material.vertexCount = c.vertexCount;
        material.lightmapVertexCount = c.lightmapVertexCount;
        material.vertexDataOffset = c.vertexData;
        material.triangleByteOffset = c.triangleData;
        material.triangleByteLength = c.triangleBytes;
        const MaterialRecords records = RecordsOf(image, material);
        const ExpectedRecords& e = c.expected;
        EXPECT_EQ(records.vertices, e.vertices);
        EXPECT_EQ(records.recorded, e.recorded);
        EXPECT_EQ(records.triangles, e.triangles);
        EXPECT_EQ(records.zeroTriangles, e.zeroTriangles);
        ExpectRun(records.positions, e.positions, "positions");
        ExpectRun(records.normals, e.normals, "normals");
        ExpectRun(records.textures, e.textures, "textures");
        ExpectRun(records.wholeTriangles, e.wholeTriangles, "whole triangles");
        ExpectRun(records.liveTriangles, e.liveTriangles, "live triangles");
    }
}

}  // namespace
}  // namespace quarvel
