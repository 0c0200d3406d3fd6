// Every prefix of a realistic tag: it loads or is refused with a message, and converts or is
// refused, never crashing. A cut inside the triangle block or inside the last material's data
// still loads and converts, with the lines that lost their data counted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PipelineCheck.h"
#include "errors/Errors.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

fixture::Tag RealisticTag() {
    fixture::Tag tag = fixture::LargeTag(60, 3);
    tag.leadingItemLength = 9;
    tag.lightmaps[1].materials.push_back(tag.lightmaps[0].materials[0]);
    tag.lightmaps[1].materials[0].lightmapVertices.clear();  // a material without lightmap vertices
    tag.lightmaps[2].materials.clear();                      // a lightmap without materials
    return tag;
}

TEST(Truncation, EveryPrefixLoadsOrIsRefused) {
    fixture::Layout laid;
    const std::vector<std::uint8_t> full = fixture::BuildTagBytes(RealisticTag(), &laid);
    const std::size_t lastMaterialData = laid.vertexDataOffsets[1].back();
    // The last material has no lightmap vertices; its last vertex's normal ends 23 bytes into
    // the record, and the zero after the file stands in for the byte at the end.
    const std::size_t lastByteRead = full.size() - 56 + 23;
    std::int64_t previousLeftOut = -1;
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        fuzz::CheckPipeline(full.data(), length);  // aborts on any broken rule

        const bool insideTriangles =
            length > laid.triangleBlockOffset && length < laid.lightmapBlockOffset;
        if (!insideTriangles && length < lastMaterialData) continue;

        NoNames names;
        std::vector<std::uint8_t> prefix(full.begin(),
                                         full.begin() + static_cast<std::ptrdiff_t>(length));
        LoadedTag tag;
        ASSERT_NO_THROW(tag = LoadTagFromImage(MakeTagImage(std::move(prefix)), names));
        ASSERT_EQ(tag.set.lightmapCount, 3);
        NoProgress progress;
        const ObjText obj = BuildObjText(tag.image, tag.set, progress);
        if (insideTriangles) {
            // The lightmap records lie past the end: lightmaps without materials.
            EXPECT_EQ(tag.set.totalMaterialCount, 0);
            EXPECT_EQ(obj.text, "g Lightmap_0\r\ng Lightmap_1\r\ng Lightmap_2\r\n");
            continue;
        }
        if (length < lastByteRead) {
            EXPECT_GT(obj.linesLeftOut, 0);
            EXPECT_FALSE(LinesLeftOutText(obj, tag.image).empty());
        } else {
            EXPECT_EQ(obj.linesLeftOut, 0);
        }
        // Each byte more can only bring lines back.
        if (previousLeftOut >= 0) {
            EXPECT_LE(obj.linesLeftOut, previousLeftOut);
        }
        previousLeftOut = obj.linesLeftOut;
    }
    EXPECT_EQ(previousLeftOut, 0);
}

// A cut between the last material's record and its path leaves a path that starts past the
// end of the file: such a tag is refused with a message, not loaded with a name from nowhere.
TEST(Truncation, PathPastTheEndIsRefused) {
    fixture::Layout laid;
    const fixture::Tag description = RealisticTag();
    std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(description, &laid);
    const std::size_t pathStart =
        laid.vertexDataOffsets[1][0] - (description.lightmaps[1].materials[0].path.size() + 1);
    bytes.resize(pathStart - 1);
    NoNames names;
    EXPECT_THAT([&] { LoadTagFromImage(MakeTagImage(bytes), names); },
                ThrowsMessage<TagRefused>(HasSubstr("past the end of the file")));
}

}  // namespace
}  // namespace quarvel
