#include "export/ObjText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "export/SnprintfObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "loader/LoaderTestSupport.h"
#include "readers/Errors.h"

namespace quarvel {
namespace {

using fixture::Material;
using fixture::Tag;

LoadedTag Load(const Tag& tag) {
    testing::CollectedNames names;
    return LoadTagFromImage(fixture::BuildTagImage(tag), names);
}

ObjText Build(const LoadedTag& loaded, int threads = 1) {
    NoProgress progress;
    return BuildObjText(loaded.image, loaded.set, progress, threads);
}

std::string Lines(const std::vector<std::string_view>& lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The lines of the eleven-line example after its group line.
const std::string kExampleMaterialLines =
    Lines({"v 0 0 0", "vn 0 0 1", "vt 0 1", "v 150 0 0", "vn 0 0 1", "vt 1 1", "v 0 25 -10",
           "vn 0 0 1", "vt 0.25 0.7", "f 3/3/3 2/2/2 1/1/1"});

Material FourVertexMaterial() {
    Material material;
    material.path = "levels\\test\\shaders\\glass";
    for (int i = 0; i < 4; ++i) {
        material.vertices.push_back({{float(i), 1, 2}, {1, 0, 0}});
        material.lightmapVertices.push_back({0.5f, 0.5f});
    }
    material.triangles = {{0, 1, 2}};
    return material;
}

class RecordedProgress : public ProgressSink {
public:
    void SetMaximum(std::int32_t count) override { calls.push_back("max " + std::to_string(count)); }
    void SetValue(std::int32_t value) override { calls.push_back("value " + std::to_string(value)); }
    std::vector<std::string> calls;
};

TEST(BuildObjText, ElevenLineExample) {
    const ObjText obj = Build(Load(fixture::SmallTriangleTag()));
    EXPECT_EQ(obj.text, "g Lightmap_0\r\n"
                        "v 0 0 0\r\n"
                        "vn 0 0 1\r\n"
                        "vt 0 1\r\n"
                        "v 150 0 0\r\n"
                        "vn 0 0 1\r\n"
                        "vt 1 1\r\n"
                        "v 0 25 -10\r\n"
                        "vn 0 0 1\r\n"
                        "vt 0.25 0.7\r\n"
                        "f 3/3/3 2/2/2 1/1/1\r\n");
    EXPECT_EQ(obj.linesLeftOut, 0);
    EXPECT_EQ(LinesLeftOutText(obj, Load(fixture::SmallTriangleTag()).image), "");
}

TEST(BuildObjText, SecondMaterialCountsFromTheVertexBase) {
    Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials.push_back(FourVertexMaterial());
    const ObjText obj = Build(Load(tag));
    EXPECT_EQ(obj.text, "g Lightmap_0\r\n" + kExampleMaterialLines +
                            Lines({"v 0 100 200", "vn 1 0 0", "vt 0.5 0.5", "v 100 100 200", "vn 1 0 0",
                                   "vt 0.5 0.5", "v 200 100 200", "vn 1 0 0", "vt 0.5 0.5",
                                   "v 300 100 200", "vn 1 0 0", "vt 0.5 0.5",
                                   "f 6/6/6 5/5/5 4/4/4"}));
}

TEST(BuildObjText, SecondLightmapContinuesTheFaceIndices) {
    Tag tag = fixture::SmallTriangleTag();
    Material second = FourVertexMaterial();
    second.triangles = {{3, 2, 0}};
    tag.lightmaps.push_back({{second}, {}});
    const std::string text = Build(Load(tag)).text;
    const std::string firstLightmap = "g Lightmap_0\r\n" + kExampleMaterialLines;
    ASSERT_EQ(text.substr(0, firstLightmap.size()), firstLightmap);
    const std::string rest = text.substr(firstLightmap.size());
    EXPECT_TRUE(rest.starts_with("g Lightmap_1\r\nv 0 100 200\r\n")) << rest;
    EXPECT_TRUE(rest.ends_with("vt 0.5 0.5\r\nf 4/4/4 6/6/6 7/7/7\r\n")) << rest;
}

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
        tag.lightmaps[0].materials[0].lightmapVertices.resize(c.lightmapVertices);
        EXPECT_EQ(Build(Load(tag)).text,
                  Lines({"g Lightmap_0", "v 0 0 0", "vn 0 0 1", c.textureLines[0], "v 150 0 0",
                         "vn 0 0 1", c.textureLines[1], "v 0 25 -10", "vn 0 0 1", c.textureLines[2],
                         "f 3/3/3 2/2/2 1/1/1"}));
    }

    // More records than vertices: the records still begin right after the N vertex records,
    // and the ones past N have no vertex.
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    material.vertices.resize(2);
    material.triangles = {{0, 1, 1}};
    EXPECT_EQ(Build(Load(tag)).text, Lines({"g Lightmap_0", "v 0 0 0", "vn 0 0 1", "vt 0 1",
                                            "v 150 0 0", "vn 0 0 1", "vt 1 1", "f 2/2/2 2/2/2 1/1/1"}));
}

TEST(BuildObjText, LargestCornerAddsOneAndTheVertexBase) {
    Tag tag = fixture::SmallTriangleTag();
    Material second = FourVertexMaterial();
    second.triangles = {{1, 0, 65535}};
    tag.lightmaps[0].materials.push_back(second);
    EXPECT_TRUE(Build(Load(tag)).text.ends_with("\r\nf 65539/65539/65539 4/4/4 5/5/5\r\n"));
}

TEST(BuildObjText, NumberForms) {
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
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
    material.lightmapVertices[0] = {kNan, kInf};
    const std::string text = Build(Load(tag)).text;
    EXPECT_TRUE(text.starts_with(
        "g Lightmap_0\r\nv nan inf -inf\r\nvn -inf nan 3E+38\r\nvt nan -inf\r\nv 150 0 0\r\n"))
        << text;
}

TEST(BuildObjText, LongestLinesFitTheSizeBound) {
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    material.vertices = {{{-1.2345678e-40f, -1.2345678e-40f, -1.2345678e-40f},
                          {-1.2345678e-20f, -1.2345678e-20f, -1.2345678e-20f}}};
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
    noVertices.triangles = {{0, 0, 1}};
    Material noTriangles = FourVertexMaterial();
    noTriangles.triangles.clear();
    noTriangles.vertices.resize(1);
    noTriangles.lightmapVertices.resize(1);
    tag.lightmaps[0].materials.push_back(noVertices);
    tag.lightmaps[0].materials.push_back(noTriangles);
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
    const ObjText obj = BuildObjText(TagImage{}, LightmapSet{}, progress);
    EXPECT_EQ(obj.text, "");
    EXPECT_EQ(progress.calls, std::vector<std::string>{"max 0"});
}

TEST(BuildObjText, ProgressForThreeLightmaps) {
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

// The small example with the file cut `cut` bytes into vertex 2's record, and a second
// material of three vertices whose data lies wholly past the end.
struct CutExample {
    const char* name;
    std::size_t cut;
    std::vector<std::string_view> vertex2Lines;  // with M = 0
    std::int64_t leftOut;                        // with M = 0
};

TEST(BuildObjText, LinesWhoseReadsRunPastTheEndAreLeftOut) {
    const CutExample cases[] = {
        {"whole vertex record", 24, {"v 0 25 -10", "vn 0 0 1", "vt 0 0"}, 0},
        // The last read takes T[L] = 0 as the top byte of the normal's z.
        {"normal z ends on the zero past the end", 23, {"v 0 25 -10", "vn 0 0 1.175494E-38", "vt 0 0"}, 0},
        {"normal z cut", 22, {"v 0 25 -10", "vt 0 0"}, 1},
        {"normal starts at the end", 12, {"v 0 25 -10", "vt 0 0"}, 1},
        {"position cut", 10, {"vt 0 0"}, 2},
    };
    for (const bool textured : {false, true}) {
        for (const CutExample& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (textured ? ", M = N" : ", M = 0"));
            Tag tag = fixture::SmallTriangleTag();
            Material& first = tag.lightmaps[0].materials[0];
            if (!textured) first.lightmapVertices.clear();
            Material second;
            second.pathLength = 0;  // its path lies past the end too and must not be read
            second.vertexCount = 3;
            second.triangles = {{0, 1, 2}};
            tag.lightmaps[0].materials.push_back(second);

            fixture::Layout layout;
            std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag, &layout);
            bytes.resize(layout.vertexDataOffsets[0][0] + 2 * 56 + c.cut);
            testing::CollectedNames names;
            const LoadedTag loaded = LoadTagFromImage(MakeTagImage(bytes), names);
            const ObjText obj = Build(loaded);

            std::string expected = "g Lightmap_0\r\n";
            const std::vector<std::string_view> vertices01 =
                textured ? std::vector<std::string_view>{"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1"}
                         : std::vector<std::string_view>{"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0",
                                                         "vn 0 0 1", "vt 0 0"};
            expected += Lines(vertices01);
            for (const std::string_view line : c.vertex2Lines) {
                if (!(textured && line == "vt 0 0")) expected += Lines({line});
            }
            expected += Lines({"f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"});
            EXPECT_EQ(obj.text, expected);
            // The second material loses its positions and normals; with M = N the first loses
            // its three texture lines.
            const std::int64_t leftOut = c.leftOut + 6 + (textured ? 3 : 0);
            EXPECT_EQ(obj.linesLeftOut, leftOut);
            EXPECT_EQ(LinesLeftOutText(obj, loaded.image),
                      std::to_string(leftOut) + " lines left out: the tag's data ends at byte " +
                          std::to_string(bytes.size()));
        }
    }
}

TEST(BuildObjText, TriangleRecordsAtAndPastTheEndReadZero) {
    Tag tag = fixture::SmallTriangleTag();
    fixture::Layout layout;
    std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag, &layout);
    // Pad the tag so that a triangle record can start three bytes before its end.
    const std::size_t misfit = (bytes.size() - 3 - layout.triangleBlockOffset) % 6;
    tag.lightmaps[0].materials[0].trailingDataBytes = static_cast<std::uint32_t>((6 - misfit) % 6);
    bytes = fixture::BuildTagBytes(tag, &layout);
    const std::size_t length = bytes.size();
    tag.lightmaps[0].materials[0].firstTriangle =
        static_cast<std::uint32_t>((length - 3 - layout.triangleBlockOffset) / 6);
    tag.lightmaps[0].materials[0].triangleCount = 2;
    const ObjText obj = Build(Load(tag));

    // Corners at L - 3 (two bytes of data), L - 1 (the last byte and the zero past it), L + 1.
    const int atL3 = bytes[length - 3] * 256 + bytes[length - 2] + 1;
    const int atL1 = bytes[length - 1] * 256 + 1;
    const std::string straddling = "f 1/1/1 " + std::to_string(atL1) + "/" + std::to_string(atL1) + "/" +
                                   std::to_string(atL1) + " " + std::to_string(atL3) + "/" +
                                   std::to_string(atL3) + "/" + std::to_string(atL3);
    EXPECT_TRUE(obj.text.ends_with("vt 0.25 0.7\r\n" + straddling + "\r\nf 1/1/1 1/1/1 1/1/1\r\n")) << obj.text;
    EXPECT_EQ(obj.linesLeftOut, 0);
}

// Every length of a cut-off tag, from inside the triangle block to the whole file, against the
// plain builder: the fast and the careful paths must meet exactly at the end of the data.
TEST(BuildObjText, MatchesThePlainBuilderAtEveryCut) {
    Tag tag = fixture::SmallTriangleTag();
    Material& first = tag.lightmaps[0].materials[0];
    first.triangles = {{0, 1, 2}, {2, 1, 0}, {1, 1, 1}};
    Material second = FourVertexMaterial();
    second.lightmapVertices.resize(2);
    second.triangles = {{3, 2, 1}, {0, 0, 3}};
    tag.lightmaps[0].materials.push_back(second);
    Material third = FourVertexMaterial();
    third.lightmapVertices.clear();
    third.vertices.resize(2);
    third.triangles = {{1, 0, 1}};
    tag.lightmaps.push_back({{third}, {}});

    fixture::Layout layout;
    const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag, &layout);
    const LoadedTag whole = Load(tag);
    for (std::size_t length = layout.triangleBlockOffset; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const TagImage image = MakeTagImage({bytes.begin(), bytes.begin() + length});
        NoProgress progress;
        const ObjText obj = BuildObjText(image, whole.set, progress);
        const ObjText plain = testing::BuildObjTextWithSnprintf(image, whole.set);
        ASSERT_EQ(obj.text, plain.text);
        ASSERT_EQ(obj.linesLeftOut, plain.linesLeftOut);
    }
}

TEST(BuildObjText, LargeTagMatchesThePlainBuilder) {
    const LoadedTag loaded = Load(fixture::LargeTag(70000, 2));
    const ObjText obj = Build(loaded);
    const ObjText plain = testing::BuildObjTextWithSnprintf(loaded.image, loaded.set);
    EXPECT_EQ(obj.text.size(), plain.text.size());
    EXPECT_TRUE(obj.text == plain.text);
}

TEST(BuildObjText, ThreadsGiveTheSameText) {
    const LoadedTag loaded = Load(fixture::LargeTag(150000, 4));
    const ObjText single = Build(loaded);
    // Cut off inside the last material's vertex records, so the careful path runs as well.
    const std::vector<std::uint8_t> cutBytes(loaded.image.bytes.begin(),
                                             loaded.image.bytes.end() - 1 - 800017);
    const TagImage cut = MakeTagImage(cutBytes);
    NoProgress progress;
    const ObjText singleCut = BuildObjText(cut, loaded.set, progress);
    ASSERT_GT(singleCut.linesLeftOut, 0);
    for (const int threads : {2, 3, 8, 33}) {
        SCOPED_TRACE(threads);
        const ObjText parallel = Build(loaded, threads);
        EXPECT_TRUE(parallel.text == single.text);
        EXPECT_EQ(parallel.linesLeftOut, 0);
        const ObjText parallelCut = BuildObjText(cut, loaded.set, progress, threads);
        EXPECT_TRUE(parallelCut.text == singleCut.text);
        EXPECT_EQ(parallelCut.linesLeftOut, singleCut.linesLeftOut);
    }
}

TEST(BuildObjText, ClaimedVerticesWithoutDataTakeNoMemory) {
    Tag tag = fixture::SmallTriangleTag();
    Material claims;
    claims.path = "claims";
    claims.vertexCount = 1'000'000;
    claims.lightmapVertexCount = 1'000'000;
    tag.lightmaps[0].materials.push_back(claims);
    const ObjText obj = Build(Load(tag));
    EXPECT_EQ(obj.text, "g Lightmap_0\r\n" + kExampleMaterialLines);
    EXPECT_EQ(obj.linesLeftOut, 3'000'000);
    EXPECT_LT(obj.text.capacity(), 4096u);
}

TEST(BuildObjText, RefusesCountsBeyondTheBudget) {
    Tag tag = fixture::SmallTriangleTag();
    Material claims;
    claims.path = "claims";
    claims.vertexCount = 30'000'000;
    tag.lightmaps[0].materials.push_back(claims);
    const LoadedTag loaded = Load(tag);
    EXPECT_GT(ObjTextSizeBound(loaded.set), kObjTextBudgetBytes);
    RecordedProgress progress;
    try {
        BuildObjText(loaded.image, loaded.set, progress);
        FAIL() << "not refused";
    } catch (const TagRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("30000003 vertices and 1 triangle in 1 lightmap"),
                  std::string::npos)
            << refused.what();
        EXPECT_NE(std::string(refused.what()).find("2048 MiB"), std::string::npos) << refused.what();
    }
    EXPECT_TRUE(progress.calls.empty());
}

TEST(BuildObjText, RefusesVertexCountsBeyondTheFaceIndices) {
    Tag tag;
    Material claims;
    claims.path = "claims";
    claims.vertexCount = 38'000'000;  // 57 of them pass 2^31
    tag.lightmaps.push_back({std::vector<Material>(57, claims), {}});
    const LoadedTag loaded = Load(tag);
    NoProgress progress;
    try {
        BuildObjText(loaded.image, loaded.set, progress);
        FAIL() << "not refused";
    } catch (const TagRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("2166000000 vertices"), std::string::npos)
            << refused.what();
        EXPECT_NE(std::string(refused.what()).find("face indices"), std::string::npos) << refused.what();
    }
}

}  // namespace
}  // namespace quarvel
