// The OBJ text of tags: the lines of each material, numbers in their forms, progress.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string_view>

#include "export/ObjText.h"
#include "export/ObjTextCases.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

using namespace quarvel::testing;

// Loads tags built in memory and compares the OBJ text made from them with the exact lines
// expected, including their CRLF ends. The expected lines pin a few rules together: positions are
// multiplied by 100, a texture record's second coordinate v is written as 1 - v, a triangle's
// corners come out in reverse order, and face indices start at one and run on across materials and
// lightmaps. Later tests move to number forms, the size bound, empty input and the progress calls,
// which must not depend on the thread count.
TEST(BuildObjText, SmallTriangle) {
    const ObjText obj = Build(Load(fixture::SmallTriangleTag()));
    EXPECT_EQ(obj.text, fixture::kSmallTriangleObj);
    EXPECT_EQ(obj.linesLeftOut, 0);
    // With no line left out, the text about left-out lines is empty too, so a caller can tell the
    // two cases apart by it.
    EXPECT_EQ(LinesLeftOutText(obj, Load(fixture::SmallTriangleTag()).image), "");
}

// The first material has three vertices, so the base for the second is 3 and its corner 0 is
// written as 0 + 3 + 1 = 4. One number serves position, texture and normal alike, because each
// vertex writes one line of each kind.
TEST(BuildObjText, SecondMaterialCountsFromTheVertexBase) {
    Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials.push_back(FourVertexMaterial());
    const ObjText obj = Build(Load(tag));
    EXPECT_EQ(obj.text,
              "g Lightmap_0\r\n" + kExampleMaterialLines +
                  Lines({"v 0 100 200", "vn 1 0 0", "vt 0.5 0.5", "v 100 100 200", "vn 1 0 0",
                         "vt 0.5 0.5", "v 200 100 200", "vn 1 0 0", "vt 0.5 0.5", "v 300 100 200",
                         "vn 1 0 0", "vt 0.5 0.5", "f 6/6/6 5/5/5 4/4/4"}));
}

TEST(BuildObjText, SecondLightmapContinuesTheFaceIndices) {
    Tag tag = fixture::SmallTriangleTag();
    Material second = FourVertexMaterial();
    second.triangles = {{3, 2, 0}};
    tag.lightmaps.push_back({{second}, {}});
    const std::string text = Build(Load(tag)).text;
    const std::string firstLightmap = "g Lightmap_0\r\n" + kExampleMaterialLines;
    // This has to be an ASSERT: if the text were shorter than the first lightmap's lines, the
    // substr below would throw instead of reporting the difference.
    ASSERT_EQ(text.substr(0, firstLightmap.size()), firstLightmap);
    const std::string rest = text.substr(firstLightmap.size());
    EXPECT_TRUE(rest.starts_with("g Lightmap_1\r\nv 0 100 200\r\n")) << rest;
    EXPECT_TRUE(rest.ends_with("vt 0.5 0.5\r\nf 4/4/4 6/6/6 7/7/7\r\n")) << rest;
}

// The fixed line is "vt 0 0" as it stands, not a zero record passed through 1 - v, which would
// give "vt 0 1". Each vertex still gets its texture line, so the shared face index stays valid.
TEST(BuildObjText, MaterialWithoutLightmapVerticesGetsFixedTextureLines) {
    Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].lightmapVertices.clear();
    EXPECT_EQ(Build(Load(tag)).text,
              Lines({"g Lightmap_0", "v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1",
                     "vt 0 0", "v 0 25 -10", "vn 0 0 1", "vt 0 0", "f 3/3/3 2/2/2 1/1/1"}));
}

// Vertex i takes lightmap vertex record i while there is one for it and it is a vertex.
TEST(BuildObjText, TextureLinesFollowTheLightmapVertexRecordsThatExist) {
    struct Case {
        const char* name;
        std::size_t lightmapVertices;
        const char* textureLines[3];
    };
    const Case cases[] = {
        {"fewer records than vertices", 2, {"vt 0 1", "vt 1 1", "vt 0 0"}},
        {"one record", 1, {"vt 0 1", "vt 0 0", "vt 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tag tag = fixture::SmallTriangleTag();
        // Cutting the records to two leaves vertex 2 without one, so it falls back to "vt 0 0"
        // while vertices 0 and 1 keep theirs.
        tag.lightmaps[0].materials[0].lightmapVertices.resize(c.lightmapVertices);
        EXPECT_EQ(Build(Load(tag)).text,
                  Lines({"g Lightmap_0", "v 0 0 0", "vn 0 0 1", c.textureLines[0], "v 150 0 0",
                         "vn 0 0 1", c.textureLines[1], "v 0 25 -10", "vn 0 0 1", c.textureLines[2],
                         "f 3/3/3 2/2/2 1/1/1"}));
    }

    // More records than vertices: the records still begin right after all the vertex records,
    // and the ones past the vertex count have no vertex.
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    // Two vertices now stand before three lightmap records. Finding the records by the wrong count
    // would shift the texture lines, which must stay "vt 0 1" and "vt 1 1".
    material.vertices.resize(2);
    material.triangles = {{0, 1, 1}};
    EXPECT_EQ(Build(Load(tag)).text,
              Lines({"g Lightmap_0", "v 0 0 0", "vn 0 0 1", "vt 0 1", "v 150 0 0", "vn 0 0 1",
                     "vt 1 1", "f 2/2/2 2/2/2 1/1/1"}));
}

TEST(BuildObjText, LargestCornerAddsOneAndTheVertexBase) {
    Tag tag = fixture::SmallTriangleTag();
    Material second = FourVertexMaterial();
    // Corner 65535 is the largest a 16-bit index can hold, and it becomes 65535 + 3 + 1 = 65539.
    // An addition cut to 16 bits would wrap. The corner also lies far past the material's four
    // vertices and is still written as it is.
    second.triangles = {{1, 0, 65535}};
    tag.lightmaps[0].materials.push_back(second);
    EXPECT_TRUE(Build(Load(tag)).text.ends_with("\r\nf 65539/65539/65539 4/4/4 5/5/5\r\n"));
}

TEST(BuildObjText, NumberForms) {
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    // The scale is applied before formatting: 123456.79 becomes about 12345679, which needs
    // exponent form at seven digits, and 0.001 becomes 0.1. Negative zeros lose their sign, in
    // positions and normals alike.
    material.vertices[0] = {{123456.79f, -0.0f, 0.001f}, {-0.0f, -0.0f, -0.0f}};
    const std::string text = Build(Load(tag)).text;
    EXPECT_TRUE(text.starts_with("g Lightmap_0\r\nv 1.234568E+07 0 0.1\r\nvn 0 0 0\r\nvt 0 1\r\n"))
        << text;
}

TEST(BuildObjText, NotANumberAndInfinities) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    // 3e38 x 100 lies beyond the largest float.
    material.vertices[0] = {{kNan, kInf, -3e38f}, {-kInf, kNan, 3e38f}};
    // The infinite second coordinate comes out as -inf because 1 - inf is -inf, while NaN stays
    // NaN through the subtraction. The normal keeps 3E+38 since normals are not scaled.
    material.lightmapVertices[0] = {kNan, kInf};
    const std::string text = Build(Load(tag)).text;
    EXPECT_TRUE(text.starts_with(
        "g Lightmap_0\r\nv nan inf -inf\r\nvn -inf nan 3E+38\r\nvt nan -inf\r\nv 150 0 0\r\n"))
        << text;
}

TEST(BuildObjText, LongestLinesFitTheSizeBound) {
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    // Each number here takes 13 characters, the longest form. The positions are subnormal floats
    // with few significant bits, so after the scaling they read 1.234572E-38 rather than
    // 1.234568E-38.
    material.vertices = {{{-1.2345678e-40f, -1.2345678e-40f, -1.2345678e-40f},
                          {-1.2345678e-20f, -1.2345678e-20f, -1.2345678e-20f}}};
    // A large positive second coordinate is used because 1 - v turns it negative, which adds the
    // minus sign needed for full length.
    material.lightmapVertices = {{-1.2345678e-20f, 1.2345678e20f}};
    material.triangles.clear();
    const LoadedTag loaded = Load(tag);
    const ObjText obj = Build(loaded);
    ASSERT_EQ(obj.text, Lines({"g Lightmap_0", "v -1.234572E-38 -1.234572E-38 -1.234572E-38",
                               "vn -1.234568E-20 -1.234568E-20 -1.234568E-20",
                               "vt -1.234568E-20 -1.234568E+20"}));
    // Only the group line's number is shorter than its ten-digit allowance.
    EXPECT_EQ(ObjTextSizeBound(loaded.set), obj.text.size() + 9);
}

TEST(BuildObjText, EmptyMaterialsAndLightmaps) {
    Tag tag = fixture::SmallTriangleTag();
    Material noVertices;
    noVertices.path = "no vertices";
    // Triangles are written even though their material has no vertices. Corners 0, 0, 1 on base 3
    // become 4, 4, 5, reversed to 5/5/5 4/4/4 4/4/4, and the base stays at 3 for the next
    // material.
    noVertices.triangles = {{0, 0, 1}};
    Material noTriangles = FourVertexMaterial();
    noTriangles.triangles.clear();
    noTriangles.vertices.resize(1);
    noTriangles.lightmapVertices.resize(1);
    tag.lightmaps[0].materials.push_back(noVertices);
    tag.lightmaps[0].materials.push_back(noTriangles);
    // A lightmap without materials still writes its group line and takes a number, so the next one
    // is Lightmap_2. Its faces start at index 5, after the 3 + 0 + 1 vertices before it.
    tag.lightmaps.push_back({});
    tag.lightmaps.push_back({{FourVertexMaterial()}, {}});
    const std::string text = Build(Load(tag)).text;

    const std::string start = "g Lightmap_0\r\n" + kExampleMaterialLines +
                              Lines({"f 5/5/5 4/4/4 4/4/4", "v 0 100 200", "vn 1 0 0", "vt 0.5 0.5",
                                     "g Lightmap_1", "g Lightmap_2", "v 0 100 200"});
    EXPECT_TRUE(text.starts_with(start)) << text;
    EXPECT_TRUE(text.ends_with("\r\nf 7/7/7 6/6/6 5/5/5\r\n")) << text;
}

TEST(BuildObjText, NoLightmapsGivesNoText) {
    RecordedProgress progress;
    // The maximum is reported even when it is zero, and no value call follows.
    const ObjText obj = BuildObjText(TagImage{}, LightmapSet{}, progress);
    EXPECT_EQ(obj.text, "");
    EXPECT_EQ(progress.calls, std::vector<std::string>{"max 0"});
}

TEST(BuildObjText, ProgressForThreeLightmaps) {
    // One thread and four must give the same calls: the maximum first, then the values rising by
    // one for each lightmap, with none skipped or out of order.
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Large enough that the threads take part.
        const LoadedTag loaded = Load(fixture::LargeTag(40000, 3));
        RecordedProgress progress;
        BuildObjText(loaded.image, loaded.set, progress, threads);
        EXPECT_EQ(progress.calls,
                  (std::vector<std::string>{"max 3", "value 1", "value 2", "value 3"}));
    }
}

// One lightmap with one material that claims these counts; counting needs no data.
}  // namespace
}  // namespace quarvel
