// Reads what the converter writes with an independent OBJ reader and compares every value with
// the fixture's own numbers.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"

namespace quarvel {
namespace {

using testing::RunConverter;
using testing::TempFolder;

// What the file should hold, worked out from the tag's description.
struct ExpectedObj {
    std::vector<float> positions;  // x, y, z per vertex, times 100
    std::vector<float> normals;
    std::vector<float> texcoords;           // u, 1 - v per vertex
    std::vector<std::vector<int>> corners;  // per lightmap, 0-based, three per face
};

ExpectedObj ExpectedOf(const fixture::Tag& tag) {
    ExpectedObj expected;
    int vertexBase = 0;
    for (const fixture::Lightmap& lightmap : tag.lightmaps) {
        std::vector<int>& corners = expected.corners.emplace_back();
        for (const fixture::Material& material : lightmap.materials) {
            for (std::size_t i = 0; i < material.vertices.size(); ++i) {
                const fixture::Vertex& vertex = material.vertices[i];
                for (int k = 0; k < 3; ++k) {
                    expected.positions.push_back(vertex.position[k] * 100.0f);
                    expected.normals.push_back(vertex.normal[k]);
                }
                const fixture::LightmapVertex uv = material.lightmapVertices.at(i);
                expected.texcoords.push_back(uv.u);
                expected.texcoords.push_back(1.0f - uv.v);
            }
            // Written in reverse of the stored order.
            for (const fixture::Triangle& triangle : material.triangles) {
                for (int k = 2; k >= 0; --k) corners.push_back(vertexBase + triangle[k]);
            }
            vertexBase += static_cast<int>(material.vertices.size());
        }
    }
    return expected;
}

// The text carries seven significant digits, so a value read back lies within half a unit of
// the seventh digit of the one written, plus the reader's own rounding to float.
::testing::AssertionResult SameValues(const char* what, const std::vector<float>& read,
                                      const std::vector<float>& expected) {
    if (read.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << what << ": " << read.size() << " values read, " << expected.size() << " expected";
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (std::fabs(read[i] - expected[i]) > 6e-7f * std::fabs(expected[i])) {
            return ::testing::AssertionFailure()
                   << what << " " << i << ": read " << read[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ObjReader, ReadsTheConvertedTag) {
    fixture::Tag tag = fixture::LargeTag(70000, 2);  // a material in each lightmap
    // Values with a sign, a negative zero and a fraction that seven digits cannot hold exactly.
    fixture::Material& first = tag.lightmaps[0].materials[0];
    first.vertices[0] = {{1.5f, -2.25f, 0.125f}, {0, -0.0f, 1}};
    first.lightmapVertices[0] = {0.25f, 0.3f};
    first.triangles[0] = {0, 1, 2};
    const ExpectedObj expected = ExpectedOf(tag);

    TempFolder folder;
    const std::string path = folder / "level.scenario_structure_bsp";
    fixture::WriteFile(path, fixture::BuildTagBytes(tag));
    ASSERT_EQ(RunConverter({"-q", path}, folder.path()).status, 0);

    tinyobj::ObjReader reader;
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    ASSERT_TRUE(reader.ParseFromFile(path + ".obj", config)) << reader.Error();
    EXPECT_EQ(reader.Warning(), "");
    const auto& attributes = reader.GetAttrib();
    EXPECT_TRUE(SameValues("position", attributes.vertices, expected.positions));
    EXPECT_TRUE(SameValues("normal", attributes.normals, expected.normals));
    EXPECT_TRUE(SameValues("texture coordinate", attributes.texcoords, expected.texcoords));

    const auto& shapes = reader.GetShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].name, "Lightmap_0");
    EXPECT_EQ(shapes[1].name, "Lightmap_1");
    for (std::size_t n = 0; n < shapes.size(); ++n) {
        SCOPED_TRACE(shapes[n].name);
        const tinyobj::mesh_t& mesh = shapes[n].mesh;
        EXPECT_EQ(mesh.num_face_vertices,
                  std::vector<unsigned char>(expected.corners[n].size() / 3, 3));
        std::vector<int> positions, normals, texcoords;
        for (const tinyobj::index_t& index : mesh.indices) {
            positions.push_back(index.vertex_index);
            normals.push_back(index.normal_index);
            texcoords.push_back(index.texcoord_index);
        }
        EXPECT_TRUE(positions == expected.corners[n]);
        EXPECT_TRUE(normals == expected.corners[n]);
        EXPECT_TRUE(texcoords == expected.corners[n]);
    }
}

}  // namespace
}  // namespace quarvel
