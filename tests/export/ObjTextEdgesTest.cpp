// The OBJ builder at its edges: where threads start, lines that read past a damaged file's
// end, the plain builder at every cut, and the counts the budget refuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "export/ObjTextCases.h"
#include "export/ObjTextWorkers.h"
#include "export/SnprintfObjText.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "loader/LoaderTestSupport.h"

namespace quarvel {
namespace {

using namespace quarvel::testing;

LightmapSet ClaimedCounts(std::int32_t vertices, std::int32_t triangles) {
    LightmapMaterial material;
    material.vertexCount = vertices;
    material.lightmapVertexCount = vertices;
    material.triangleByteLength = 6 * triangles;
    LightmapSet set;
    set.lightmapCount = 1;
    set.totalMaterialCount = 1;
    set.lightmaps = {Lightmap{1, {material}}};
    return set;
}

// Workers start from 32,768 vertices and triangles together, then grow with the square root
// of their number: floor(sqrt(units / 8192)), at most the threads allowed.
TEST(ObjTextWorkers, StartOnlyWhereTheyPay) {
    const struct {
        const char* name;
        std::int32_t vertices;
        std::int32_t triangles;
        int threads;
        int workers;
    } cases[] = {
        {"a small tag", 1'000, 2'000, 15, 0},
        {"a tag of 6,000 vertices", 6'000, 12'000, 15, 0},
        {"just below where they start", 10'000, 22'767, 15, 0},
        {"where they start", 10'000, 22'768, 15, 2},
        {"a tag of 20,000 vertices", 20'000, 40'000, 15, 2},
        {"a tag of 100,000 vertices", 100'000, 200'000, 15, 6},
        {"a tag of 400,000 vertices", 400'000, 800'000, 15, 12},
        {"a million vertices on every core", 1'000'000, 2'000'000, 15, 15},
        {"a million vertices, four threads allowed", 1'000'000, 2'000'000, 4, 4},
        {"one thread allowed", 1'000'000, 2'000'000, 1, 0},
        {"no thread allowed", 1'000'000, 2'000'000, 0, 0},
        {"a negative thread count", 1'000'000, 2'000'000, -2, 0},
        {"negative counts", -1'000'000, -2'000'000, 15, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjTextWorkers(ClaimedCounts(c.vertices, c.triangles), c.threads), c.workers)
            << c.name;
    }
    EXPECT_EQ(ObjTextWorkers(LightmapSet{}, 15), 0) << "no lightmaps";
}

// The small triangle's tag cut `cut` bytes into vertex 2's record, with a second material of
// three vertices, no lightmap vertices and one triangle, whose data lies wholly past the end.
// Its first material has either no lightmap vertices or one per vertex; the latter's records
// follow all three vertex records and so lie past the end too.
struct CutExample {
    const char* name;
    std::size_t cut;
    std::vector<std::string_view> untextured;  // the lines after the group line
    std::int64_t untexturedLeftOut;
    std::vector<std::string_view> textured;
    std::int64_t texturedLeftOut;
};

TEST(BuildObjText, LinesWhoseReadsRunPastTheEndAreLeftOut) {
    const CutExample cases[] = {
        {"whole vertex record",
         24,
         {"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1", "vt 0 0", "v 0 25 -10",
          "vn 0 0 1", "vt 0 0", "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0",
          "f 6/6/6 5/5/5 4/4/4"},
         6,
         {"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1", "v 0 25 -10", "vn 0 0 1",
          "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         9},
        // The last read takes the zero after the file as the top byte of the normal's z.
        {"normal z ends on the zero past the end",
         23,
         {"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1", "vt 0 0", "v 0 25 -10",
          "vn 0 0 1.175494E-38", "vt 0 0", "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0",
          "f 6/6/6 5/5/5 4/4/4"},
         6,
         {"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1", "v 0 25 -10", "vn 0 0 1.175494E-38",
          "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         9},
        {"normal z cut",
         22,
         {"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1", "vt 0 0", "v 0 25 -10",
          "vt 0 0", "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         7,
         {"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1", "v 0 25 -10", "f 3/3/3 2/2/2 1/1/1",
          "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         10},
        {"normal starts at the end",
         12,
         {"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1", "vt 0 0", "v 0 25 -10",
          "vt 0 0", "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         7,
         {"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1", "v 0 25 -10", "f 3/3/3 2/2/2 1/1/1",
          "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         10},
        {"position cut",
         10,
         {"v 0 0 0", "vn 0 0 1", "vt 0 0", "v 150 0 0", "vn 0 0 1", "vt 0 0", "vt 0 0",
          "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0", "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         8,
         {"v 0 0 0", "vn 0 0 1", "v 150 0 0", "vn 0 0 1", "f 3/3/3 2/2/2 1/1/1", "vt 0 0", "vt 0 0",
          "vt 0 0", "f 6/6/6 5/5/5 4/4/4"},
         11},
    };
    for (const CutExample& c : cases) {
        for (const bool textured : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (textured ? ", textured" : ", untextured"));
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

            const std::int64_t leftOut = textured ? c.texturedLeftOut : c.untexturedLeftOut;
            EXPECT_EQ(obj.text, "g Lightmap_0\r\n" + Lines(textured ? c.textured : c.untextured));
            EXPECT_EQ(obj.linesLeftOut, leftOut);
            EXPECT_EQ(LinesLeftOutText(obj, loaded.image),
                      std::to_string(leftOut) + " lines left out: the tag's data ends at byte " +
                          std::to_string(bytes.size()));
        }
    }
}

// The small triangle's tag with its last six bytes set to 01 02 03 04 05 06 and its triangle
// records starting `fromTheEnd` bytes before the end of the file.
std::vector<std::uint8_t> TrianglesNearTheEnd(std::size_t fromTheEnd, std::uint32_t count) {
    Tag tag = fixture::SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    // Junk after the lightmap vertex records takes the six known bytes; a few more line the
    // records up with the triangle block's six-byte grid.
    material.trailingDataBytes = 6;
    fixture::Layout layout;
    const std::size_t length = fixture::BuildTagBytes(tag, &layout).size();
    const std::size_t misfit = (length - fromTheEnd - layout.triangleBlockOffset) % 6;
    material.trailingDataBytes += static_cast<std::uint32_t>((6 - misfit) % 6);
    material.firstTriangle = static_cast<std::uint32_t>(
        (length + (6 - misfit) % 6 - fromTheEnd - layout.triangleBlockOffset) / 6);
    material.triangleCount = count;
    std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag, &layout);
    const std::uint8_t known[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    std::copy(std::begin(known), std::end(known), bytes.end() - 6);
    return bytes;
}

// Corners are read at record offsets 4, 2 and 0; one that starts at or past the end reads 0,
// one that starts on the last byte takes the zero after the file as its low byte.
TEST(BuildObjText, TriangleRecordsAtAndPastTheEndReadZero) {
    const struct {
        const char* name;
        std::size_t fromTheEnd;
        std::uint32_t count;
        std::vector<std::string_view> faces;
    } cases[] = {
        // 0x0506 + 1, 0x0304 + 1, 0x0102 + 1.
        {"the last whole record", 6, 1, {"f 1287/1287/1287 773/773/773 259/259/259"}},
        // 0x0600 + 1, 0x0405 + 1, 0x0203 + 1.
        {"the last corner on the zero after the file",
         5,
         1,
         {"f 1537/1537/1537 1030/1030/1030 516/516/516"}},
        {"straddling, then wholly past the end",
         3,
         2,
         {"f 1/1/1 1537/1537/1537 1030/1030/1030", "f 1/1/1 1/1/1 1/1/1"}},
        {"only the first corner in the file", 2, 1, {"f 1/1/1 1/1/1 1287/1287/1287"}},
        {"the first corner on the last byte", 1, 1, {"f 1/1/1 1/1/1 1537/1537/1537"}},
        {"at the end", 0, 1, {"f 1/1/1 1/1/1 1/1/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = TrianglesNearTheEnd(c.fromTheEnd, c.count);
        testing::CollectedNames names;
        const ObjText obj = Build(LoadTagFromImage(MakeTagImage(bytes), names));
        EXPECT_EQ(obj.text,
                  "g Lightmap_0\r\n" + fixture::kSmallTriangleVertexLines + Lines(c.faces));
        EXPECT_EQ(obj.linesLeftOut, 0);
    }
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
    EXPECT_THAT(
        [&] { BuildObjText(loaded.image, loaded.set, progress); },
        ThrowsMessage<TagRefused>(AllOf(HasSubstr("30000003 vertices and 1 triangle in 1 lightmap"),
                                        HasSubstr("2048 MiB"))));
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
    EXPECT_THAT([&] { BuildObjText(loaded.image, loaded.set, progress); },
                ThrowsMessage<TagRefused>(
                    AllOf(HasSubstr("2166000000 vertices"), HasSubstr("face indices"))));
}

}  // namespace
}  // namespace quarvel
