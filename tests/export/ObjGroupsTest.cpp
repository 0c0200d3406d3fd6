// The usemtl lines of ObjGroups::kMaterials: their names, their place and their budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ObjText.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

// Each blank or control byte becomes one underscore, so "\r\n" gives two. At the cut, a two-byte
// letter starting at the last allowed byte is dropped and leaves the name one byte short; starting
// one byte earlier it just fits and only the "y" goes. The strings holding a zero byte need their
// explicit length.
TEST(ObjMaterialName, BlanksAndControlsBecomeUnderscoresAndLongNamesAreCut) {
    const std::string e = "\xC3\xA9";  // a two-byte letter
    const struct {
        std::string displayName;
        std::string name;
    } cases[] = {
        {"0_stone_floor", "0_stone_floor"},
        {"1_a\tb\r\nc d", "1_a_b__c_d"},
        {std::string("2_\x01\x7F", 4), "2___"},
        {std::string("3_a\0b", 5), "3_a_b"},
        {"4_caf" + e, "4_caf" + e},
        {std::string(5000, 'x'), std::string(kMaxObjMaterialNameBytes, 'x')},
        // A letter across the cut is left out whole.
        {std::string(kMaxObjMaterialNameBytes - 1, 'x') + e + "y",
         std::string(kMaxObjMaterialNameBytes - 1, 'x')},
        {std::string(kMaxObjMaterialNameBytes - 2, 'x') + e + "y",
         std::string(kMaxObjMaterialNameBytes - 2, 'x') + e},
    };
    for (const auto& c : cases) {
        // Only the first 20 bytes go into the message, as some names run to thousands.
        EXPECT_EQ(ObjMaterialName(c.displayName), c.name) << c.displayName.substr(0, 20);
    }
}

using fixture::Load;

ObjText Build(const LoadedTag& loaded, int threads, ObjGroups groups) {
    NoProgress progress;
    return BuildObjText(loaded.image, loaded.set, progress, threads, groups);
}

TEST(ObjGroups, EachMaterialsLinesBeginWithItsUsemtlLine) {
    const LoadedTag loaded = Load(fixture::FourMaterialTag());
    const std::string material = fixture::kSmallTriangleVertexLines;
    // The face line of a three-vertex material that follows `base` earlier vertices, corners in
    // reverse order: faces(3) gives "f 6/6/6 5/5/5 4/4/4".
    const auto faces = [](int base) {
        const std::string a = std::to_string(base + 3), b = std::to_string(base + 2),
                          c = std::to_string(base + 1);
        return "f " + a + "/" + a + "/" + a + " " + b + "/" + b + "/" + b + " " + c + "/" + c +
               "/" + c + "\r\n";
    };
    // The group line comes once per lightmap, before its first usemtl line. Vertex numbers run on
    // across lightmaps, so the water material in the second one starts after nine vertices.
    EXPECT_EQ(Build(loaded, 1, ObjGroups::kMaterials).text,
              "g Lightmap_0\r\nusemtl 0_stone_floor\r\n" + material + faces(0) +
                  "usemtl 1_metal_grate\r\n" + material + faces(3) + "usemtl 2_glass\r\n" +
                  material + faces(6) + "g Lightmap_1\r\nusemtl 3_water\r\n" + material + faces(9));
}

// Names long enough that a few fill a piece, with materials of many vertices between them:
// the pieces' cuts fall before, after and between the usemtl lines, on one thread or many.
TEST(ObjGroups, ThreadsAndPieceCutsGiveTheSameTextWithinTheBound) {
    fixture::Tag tag = fixture::LargeTag(120000, 3);
    for (int n = 0; n < 400; ++n) {
        fixture::Material material = fixture::SmallTriangleTag().lightmaps[0].materials[0];
        // Lengths step by 37 and wrap at 6000: 5994 for n = 162, then 31 for n = 163. Empty, short
        // and overlong names thus all occur.
        material.path = std::string(static_cast<std::size_t>(n * 37 % 6000), 'n');
        tag.lightmaps[static_cast<std::size_t>(n % 3)].materials.push_back(material);
    }
    const LoadedTag loaded = Load(tag);
    // The text from one thread is the reference for the runs with more threads.
    const ObjText single = Build(loaded, 1, ObjGroups::kMaterials);
    EXPECT_LE(single.text.size(), ObjTextSizeBound(loaded.set, ObjGroups::kMaterials));
    std::size_t materials = 0;
    for (const Lightmap& lightmap : loaded.set.lightmaps) materials += lightmap.materials.size();
    std::size_t lines = 0;
    // The trailing space keeps the count exact: blanks in material names become underscores, so no
    // name can contain this search text.
    for (std::size_t at = single.text.find("usemtl "); at != std::string::npos;
         at = single.text.find("usemtl ", at + 1)) {
        ++lines;
    }
    // One line for each material, including those with an empty path.
    EXPECT_EQ(lines, materials);
    for (const int threads : {2, 5, 16}) {
        // A plain comparison keeps the whole text out of a failure message, which names the thread
        // count instead.
        EXPECT_TRUE(Build(loaded, threads, ObjGroups::kMaterials).text == single.text) << threads;
    }
}

}  // namespace
}  // namespace quarvel
