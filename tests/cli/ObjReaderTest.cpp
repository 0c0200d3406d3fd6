// Reads what the converter writes with an independent OBJ reader.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"

namespace quarvel {
namespace {

using testing::RunConverter;
using testing::TempFolder;

TEST(ObjReader, ReadsTheConvertedTag) {
    fixture::Tag tag = fixture::LargeTag(70000, 2);  // a material in each lightmap
    // Make a few values recognisable.
    fixture::Material& first = tag.lightmaps[0].materials[0];
    first.vertices[0] = {{1.5f, -2.25f, 0.125f}, {0, -0.0f, 1}};
    first.lightmapVertices[0] = {0.25f, 0.3f};
    first.triangles[0] = {0, 1, 2};
    std::size_t vertices = 0, triangles = 0;
    for (const auto& lightmap : tag.lightmaps)
        for (const auto& material : lightmap.materials) {
            vertices += material.vertices.size();
            triangles += material.triangles.size();
        }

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
    ASSERT_EQ(attributes.vertices.size(), 3 * vertices);
    ASSERT_EQ(attributes.normals.size(), 3 * vertices);
    ASSERT_EQ(attributes.texcoords.size(), 2 * vertices);

    EXPECT_FLOAT_EQ(attributes.vertices[0], 150.0f);
    EXPECT_FLOAT_EQ(attributes.vertices[1], -225.0f);
    EXPECT_FLOAT_EQ(attributes.vertices[2], 12.5f);
    EXPECT_FLOAT_EQ(attributes.normals[2], 1.0f);
    EXPECT_FLOAT_EQ(attributes.texcoords[0], 0.25f);
    EXPECT_FLOAT_EQ(attributes.texcoords[1], 0.7f);

    const auto& shapes = reader.GetShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].name, "Lightmap_0");
    EXPECT_EQ(shapes[1].name, "Lightmap_1");
    std::size_t faces = 0;
    for (const auto& shape : shapes) {
        faces += shape.mesh.num_face_vertices.size();
        for (const auto corners : shape.mesh.num_face_vertices) EXPECT_EQ(corners, 3);
        for (const auto& index : shape.mesh.indices) {
            ASSERT_GE(index.vertex_index, 0);
            ASSERT_LT(static_cast<std::size_t>(index.vertex_index), vertices);
            ASSERT_EQ(index.normal_index, index.vertex_index);
            ASSERT_EQ(index.texcoord_index, index.vertex_index);
        }
    }
    EXPECT_EQ(faces, triangles);
    // The first face is stored 0, 1, 2 and written in reverse.
    EXPECT_EQ(shapes[0].mesh.indices[0].vertex_index, 2);
    EXPECT_EQ(shapes[0].mesh.indices[2].vertex_index, 0);
}

}  // namespace
}  // namespace quarvel
