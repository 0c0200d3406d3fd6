// `--groups materials`: the OBJ read back by an independent reader names every material of
// the tag once, in its lightmap's group, over the same geometry as the plain conversion.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"

namespace quarvel {
namespace {

using testing::FileContents;
using testing::RunConverter;
using testing::TempFolder;

// What the reader's callbacks saw, in file order.
struct ReadBack {
    std::vector<float> values;  // every v, vn and vt value
    std::vector<std::string> groups;
    std::vector<std::string> materials;          // usemtl names
    std::vector<std::string> groupOfMaterial;    // the group each usemtl line stood in
    std::vector<std::vector<int>> facesCorners;  // per usemtl line, the corners of its faces
    std::vector<int> cornersBeforeAnyMaterial;
};

ReadBack Read(const std::string& text) {
    tinyobj::callback_t callback;
    callback.vertex_cb = [](void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
                            tinyobj::real_t) {
        auto& values = static_cast<ReadBack*>(data)->values;
        values.insert(values.end(), {x, y, z});
    };
    callback.normal_cb = [](void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z) {
        auto& values = static_cast<ReadBack*>(data)->values;
        values.insert(values.end(), {x, y, z});
    };
    callback.texcoord_cb = [](void* data, tinyobj::real_t u, tinyobj::real_t w, tinyobj::real_t) {
        auto& values = static_cast<ReadBack*>(data)->values;
        values.insert(values.end(), {u, w});
    };
    callback.group_cb = [](void* data, const char** names, int count) {
        auto& read = *static_cast<ReadBack*>(data);
        read.groups.push_back(count > 0 ? names[0] : "");
    };
    callback.usemtl_cb = [](void* data, const char* name, int) {
        auto& read = *static_cast<ReadBack*>(data);
        read.materials.push_back(name);
        read.groupOfMaterial.push_back(read.groups.empty() ? "" : read.groups.back());
        read.facesCorners.emplace_back();
    };
    callback.index_cb = [](void* data, tinyobj::index_t* indices, int count) {
        auto& read = *static_cast<ReadBack*>(data);
        auto& corners =
            read.facesCorners.empty() ? read.cornersBeforeAnyMaterial : read.facesCorners.back();
        for (int k = 0; k < count; ++k) corners.push_back(indices[k].vertex_index);
    };
    ReadBack read;
    std::istringstream stream(text);
    std::string warning, error;
    EXPECT_TRUE(tinyobj::LoadObjWithCallback(stream, callback, &read, nullptr, &warning, &error))
        << error;
    EXPECT_EQ(error, "");
    return read;
}

// Four materials in two lightmaps, one name with a tab and a letter beyond ASCII, one
// material without triangles.
fixture::Tag GroupsTag() {
    fixture::Tag tag = fixture::FourMaterialTag();
    tag.lightmaps[0].materials[1].path = "a\\b\\caf\xE9\tgrate";
    tag.lightmaps[0].materials[2].triangles.clear();
    tag.lightmaps[1].materials[0].vertices[1].position = {4, 5, 6};
    return tag;
}

std::string Convert(const TempFolder& folder, const fixture::Tag& tag,
                    const std::vector<std::string>& options) {
    const std::string path = folder / "level.scenario_structure_bsp";
    fixture::WriteFile(path, fixture::BuildTagBytes(tag));
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-q", "-o", folder / "out.obj", path});
    const auto run = RunConverter(arguments, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return FileContents(folder / "out.obj");
}

TEST(MaterialGroups, OneMaterialPerTagMaterialOverTheSameGeometry) {
    TempFolder folder;
    const fixture::Tag tag = GroupsTag();
    const ReadBack plain = Read(Convert(folder, tag, {}));
    const ReadBack grouped = Read(Convert(folder, tag, {"--groups", "materials"}));

    EXPECT_EQ(grouped.materials, (std::vector<std::string>{"0_stone_floor", "1_caf\xC3\xA9_grate",
                                                           "2_glass", "3_water"}));
    EXPECT_EQ(grouped.groupOfMaterial,
              (std::vector<std::string>{"Lightmap_0", "Lightmap_0", "Lightmap_0", "Lightmap_1"}));
    EXPECT_EQ(grouped.groups, plain.groups);
    EXPECT_TRUE(grouped.values == plain.values);
    EXPECT_TRUE(plain.materials.empty());
    EXPECT_TRUE(grouped.cornersBeforeAnyMaterial.empty());
    // Each material's faces follow its own usemtl line: three vertices a material, the
    // corners in reverse of the stored order, numbered over the whole file from 1 (the
    // callbacks hand on the file's numbers).
    const std::vector<std::vector<int>> corners = {{3, 2, 1}, {6, 5, 4}, {}, {12, 11, 10}};
    EXPECT_EQ(grouped.facesCorners, corners);
}

// Dropping the usemtl lines gives back the plain conversion byte for byte, for a level large
// enough to be formatted in many pieces on several threads, and for names that fill pieces.
TEST(MaterialGroups, WithoutTheUsemtlLinesTheTextIsThePlainOne) {
    fixture::Tag level = fixture::LargeTag(200000, 5);
    fixture::Tag longNames = fixture::TagWithLightmaps(300);
    for (std::size_t n = 0; n < longNames.lightmaps.size(); ++n) {
        longNames.lightmaps[n].materials[0].path = std::string(1000 + 40 * n, 'x');
    }
    for (const fixture::Tag& tag : {level, longNames}) {
        TempFolder folder;
        const std::string plain = Convert(folder, tag, {"-j", "4"});
        const std::string grouped = Convert(folder, tag, {"-j", "4", "--groups", "materials"});
        std::istringstream lines(grouped);
        std::string line, kept;
        int materialLines = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("usemtl ", 0) == 0) {
                ++materialLines;
                continue;
            }
            kept += line + "\n";
        }
        EXPECT_TRUE(kept == plain);
        int materials = 0;
        for (const fixture::Lightmap& lightmap : tag.lightmaps) {
            materials += static_cast<int>(lightmap.materials.size());
        }
        EXPECT_EQ(materialLines, materials);
    }
}

TEST(MaterialGroups, ExplicitLightmapsIsThePlainText) {
    TempFolder folder;
    const fixture::Tag tag = GroupsTag();
    EXPECT_EQ(Convert(folder, tag, {"--groups", "lightmaps"}), Convert(folder, tag, {}));
}

TEST(MaterialGroups, UsageErrors) {
    TempFolder folder;
    const std::string tag = folder / "a.scenario_structure_bsp";
    fixture::WriteFile(tag, fixture::BuildTagBytes(fixture::SmallTriangleTag()));
    const std::vector<std::vector<std::string>> cases = {
        {"--groups", "faces", tag},
        {"--groups", tag},
        {"--groups", "materials", "--list", tag},
        {"--groups", "materials", "--stats", tag},
        {"--groups", "materials", "--uv-layout", folder / "pictures", tag},
    };
    for (const auto& arguments : cases) {
        const auto run = RunConverter(arguments, folder.path());
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.err.rfind("quarvel-convert: ", 0), 0u) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(tag + ".obj"));
}

}  // namespace
}  // namespace quarvel
