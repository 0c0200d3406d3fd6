// Tags that end early: the UV check sees the texture lines the OBJ holds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "UvLayoutCases.h"
#include "errors/Errors.h"
#include "export/ObjText.h"

namespace quarvel {
namespace {

// A quad of two triangles whose file ends inside its lightmap vertex records.
TEST(CheckUvLayouts, ATagCutInsideItsLightmapVertexRecords) {
    const Material quad = UvMaterial({{Twentieths(2), Twentieths(2)},
                                      {Twentieths(18), Twentieths(2)},
                                      {Twentieths(18), Twentieths(18)},
                                      {Twentieths(2), Twentieths(18)}},
                                     {{2, 1, 0}, {3, 2, 0}});
    fixture::Layout layout;
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(OneMaterialTag(quad), &layout);
    const std::size_t records = layout.vertexDataOffsets[0][0] + 4 * 56;
    ASSERT_LT(layout.triangleBlockOffset, records);  // the cut leaves the triangles whole
    const struct {
        const char* name;
        std::size_t length;
        std::int64_t noUv;
        std::int64_t covered;
    } cases[] = {
        {"all four records", records + 4 * 20, 0, 16 * 16},
        // The fourth record's v would run past the end: its texture line is left out, so the
        // second face names a texture line the file lacks. The first triangle keeps the
        // diagonal, a left side for it once v is flipped: 16 + 15 + ... + 1 centres.
        {"the fourth record's v cut", records + 3 * 20 + 18, 1, 136},
        {"three records", records + 3 * 20, 1, 136},
        {"the second record cut", records + 20 + 10, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(c.length));
        const UvLayoutStats stats = OnlyPage(Load(cut), 20);
        EXPECT_EQ(stats.triangles, 2);
        EXPECT_EQ(stats.noUvTriangles, c.noUv);
        EXPECT_EQ(stats.coveredTexels, c.covered);
        EXPECT_EQ(stats.overlapTexels, 0);
    }
}

// What a reader of the OBJ text finds per group: its face lines, the faces naming a texture
// line the file lacks or the fixed "vt 0 0", and the faces whose three corners are one vertex.
struct ObjGroupFigures {
    std::int64_t faces = 0;
    std::int64_t noUv = 0;
    std::int64_t sameCorner = 0;
};

std::vector<ObjGroupFigures> ReadObjGroups(const std::string& text) {
    std::vector<std::string> textureLines;
    std::vector<ObjGroupFigures> groups;
    std::istringstream lines(text);
    std::vector<std::array<long, 3>> faces;  // texture indices, per group in order
    std::vector<std::size_t> faceGroups;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("g ", 0) == 0) groups.emplace_back();
        if (line.rfind("vt ", 0) == 0) textureLines.push_back(line);
        if (line.rfind("f ", 0) == 0) {
            std::array<long, 3> texture{};
            std::istringstream corners(line.substr(2));
            for (long& index : texture) {
                long position = 0, normal = 0;
                char slash = 0;
                corners >> position >> slash >> index >> slash >> normal;
            }
            faces.push_back(texture);
            faceGroups.push_back(groups.size() - 1);
        }
    }
    for (std::size_t k = 0; k < faces.size(); ++k) {
        ObjGroupFigures& group = groups[faceGroups[k]];
        ++group.faces;
        bool noUv = false;
        for (const long index : faces[k]) {
            noUv = noUv || index > static_cast<long>(textureLines.size()) ||
                   textureLines[static_cast<std::size_t>(index) - 1] == "vt 0 0";
        }
        group.noUv += noUv;
        group.sameCorner += faces[k][0] == faces[k][1] && faces[k][1] == faces[k][2];
    }
    return groups;
}

// A many-material tag cut at several places: the triangles, those without UV and the
// degenerate ones agree with what the OBJ built from the same cut tag holds.
TEST(CheckUvLayouts, AgreesWithTheObjOfATagCutAnywhere) {
    // Two materials of 3,000 vertices with random coordinates in each of three lightmaps.
    Material sample = fixture::LargeTag(3000, 1).lightmaps[0].materials[0];
    sample.path.clear();  // a path of length 0 may start past the end of a cut tag
    Tag tag;
    tag.lightmaps.assign(3, fixture::Lightmap{{sample, sample}, {}});
    fixture::Layout layout;
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(tag, &layout);
    const std::size_t records = 56 * 3000;  // from a material's first byte to its records
    const std::size_t cuts[] = {whole.size(),
                                layout.vertexDataOffsets[2][1] + records + 20 * 300 + 7,
                                layout.vertexDataOffsets[2][1] + records + 20 * 2999 + 18,
                                layout.vertexDataOffsets[2][0] + records + 20 * 1000,
                                layout.vertexDataOffsets[2][0] + 56 * 100,  // in its vertices
                                layout.vertexDataOffsets[1][0] + records + 20 * 2000 + 13};
    for (const std::size_t length : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(length));
        const LoadedTag loaded = Load(cut);
        NoProgress progress;
        const std::vector<ObjGroupFigures> groups =
            ReadObjGroups(BuildObjText(loaded.image, loaded.set, progress).text);
        const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 64);
        ASSERT_EQ(pages.size(), groups.size());
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("lightmap " + std::to_string(n));
            EXPECT_EQ(pages[n].triangles, groups[n].faces);
            EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
            EXPECT_EQ(pages[n].degenerate, groups[n].sameCorner);
        }
        std::int64_t noUv = 0;
        for (const UvLayoutStats& page : pages) noUv += page.noUvTriangles;
        EXPECT_EQ(noUv > 0, length < whole.size());
    }
}

// Every prefix of a tag that loads gets the figures its OBJ holds, and a picture of each page.
TEST(CheckUvLayouts, EveryPrefixOfATagAgreesWithItsObj) {
    Tag tag = fixture::FourMaterialTag();
    tag.lightmaps[1].materials[0].lightmapVertices.pop_back();  // a vertex without a record
    for (fixture::Lightmap& lightmap : tag.lightmaps) {
        for (Material& material : lightmap.materials) material.path.clear();
    }
    const std::vector<std::uint8_t> whole = fixture::BuildTagBytes(tag);
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<std::uint8_t> prefix(whole.begin(),
                                               whole.begin() + static_cast<std::ptrdiff_t>(length));
        LoadedTag loaded;
        try {
            loaded = Load(prefix);
        } catch (const TagRefused&) {
            continue;  // the loader's business, tested with the loader
        }
        if (loaded.set.lightmaps.empty()) continue;
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        NoProgress progress;
        const std::vector<ObjGroupFigures> groups =
            ReadObjGroups(BuildObjText(loaded.image, loaded.set, progress).text);
        const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 16);
        ASSERT_EQ(pages.size(), groups.size());
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(pages[n].triangles, groups[n].faces);
            EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
            // A cut inside a v can also make three distinct corners fall on one line.
            EXPECT_GE(pages[n].degenerate, groups[n].sameCorner);
            const UvLayoutPage page =
                DrawUvLayout(loaded.image, loaded.set, static_cast<std::int32_t>(n), 16);
            EXPECT_EQ(page.stats.coveredTexels, pages[n].coveredTexels);
            EXPECT_EQ(page.picture.pixels.size(), 16u * 16u * 4u);
        }
        ++checked;
    }
    EXPECT_GT(checked, whole.size() / 4);  // most prefixes load: the test saw them
}

// A hand-made set whose offsets point before the file: the records that would begin before it
// are left out of the OBJ and of the check alike.
TEST(CheckUvLayouts, AgreesWithTheObjOfOffsetsBeforeTheFile) {
    LoadedTag loaded = Load(fixture::FourMaterialTag());
    for (Lightmap& lightmap : loaded.set.lightmaps) {
        for (LightmapMaterial& material : lightmap.materials) {
            material.vertexDataOffset = -56.0 * 2 - 20;
            material.triangleByteOffset = -6.0 - 3;
            material.triangleByteLength = 6 * 5;  // three records from byte 3 on
        }
    }
    NoProgress progress;
    const ObjText obj = BuildObjText(loaded.image, loaded.set, progress);
    const std::vector<ObjGroupFigures> groups = ReadObjGroups(obj.text);
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, 16);
    ASSERT_EQ(pages.size(), groups.size());
    std::int64_t faces = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        EXPECT_EQ(pages[n].triangles, groups[n].faces);
        EXPECT_EQ(pages[n].noUvTriangles, groups[n].noUv);
        faces += groups[n].faces;
    }
    EXPECT_GT(obj.linesLeftOut, 0);
    EXPECT_GT(faces, 0);
}

// A material that claims a hundred million triangles past the end of a small tag: the OBJ
// repeats one face line for all of them, and the check counts them without visiting each.
TEST(CheckUvLayouts, TrianglesClaimedPastTheEndAreCountedTogether) {
    Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].triangleCount = 100'000'000;
    const LoadedTag loaded = Load(tag);
    const UvLayoutStats stats = OnlyPage(loaded, 1024);
    EXPECT_EQ(stats.triangles, 100'000'000);
    // The records within the file read its other bytes as corners, mostly vertices it does not
    // have; all the others read vertex 0 three times.
    const auto recordsInFile = static_cast<std::int64_t>(loaded.image.bytes.size() / 6);
    EXPECT_GE(stats.degenerate, 100'000'000 - recordsInFile);
    EXPECT_LT(stats.noUvTriangles, recordsInFile);
    EXPECT_GT(stats.noUvTriangles, 0);
}

}  // namespace
}  // namespace quarvel
