// The names the program gives and expects.

#include <gtest/gtest.h>

#include "text/Names.h"

namespace quarvel {
namespace {

// Pins the exact file suffix, dialog filters, page limit and per-page names, so that any change to
// one of them fails a comparison.
TEST(Names, TagsMeshesGroupsAndPictures) {
    EXPECT_EQ(kTagSuffix, ".scenario_structure_bsp");
    EXPECT_EQ(TagFilter().description, "Structure BSP Tags (*.scenario_structure_bsp)");
    EXPECT_EQ(TagFilter().pattern, "*.scenario_structure_bsp");
    EXPECT_EQ(MeshFilter().description, "Wavefront Object (*.obj*)");
    EXPECT_EQ(MeshFilter().pattern, "*.obj*");
    // The numbers run from 0 to the largest signed 32-bit value and appear as plain digits,
    // without padding or grouping.
    const struct {
        std::int64_t lightmap;
        const char* group;
        const char* picture;  // of the tag hall.scenario_structure_bsp
    } cases[] = {{0, "Lightmap_0", "hall.lightmap_0.png"},
                 {4095, "Lightmap_4095", "hall.lightmap_4095.png"},
                 {2147483647, "Lightmap_2147483647", "hall.lightmap_2147483647.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LightmapGroupName(c.lightmap), c.group);
        EXPECT_EQ(UvPictureName("hall", c.lightmap), c.picture);
    }
    // The page may also be given as text, which lands where the number would.
    EXPECT_EQ(UvPictureName("NAME", "N"), "NAME.lightmap_N.png");
    EXPECT_EQ(kMostLevelPages, 4096);
}

}  // namespace
}  // namespace quarvel
