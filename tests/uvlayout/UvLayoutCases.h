#pragma once

// What the UV check's test files share: a page's figures, coordinates in twentieths of a page,
// corners as the OBJ writes them, and a square chart of its own.

#include <gtest/gtest.h>

#include <vector>

#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

using fixture::LightmapVertex;
using fixture::Material;
using fixture::OneMaterialTag;
using fixture::Tag;
using fixture::Triangle;
using fixture::UvMaterial;

using fixture::Load;

namespace testing {

inline UvLayoutStats OnlyPage(const LoadedTag& loaded, int size) {
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(loaded.image, loaded.set, size);
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? UvLayoutStats{} : pages[0];
}

// On a 20 x 20 grid the texel centres lie at (i + 0.5) / 20; coordinates in twentieths.
constexpr float Twentieths(float n) {
    return n / 20.0f;
}

// The corners as the OBJ writes them, u and 1 - v: stores v = 1 - w, which gives back w for
// the values below (either w is far from 1 or 1 - w is exact).
inline LightmapVertex Written(float u, float w) {
    return {u, 1.0f - w};
}

// A square chart of its own material: texels `left` to `left` + 4 (excluded) of rows 2 to 5 on a
// 16-texel page, and in 3D a square of `side` world units.
inline Material SquareChart(float left, float side) {
    const auto at = [](float texels) { return texels / 16.0f; };
    Material material = UvMaterial({Written(at(left), at(2)), Written(at(left + 4), at(2)),
                                    Written(at(left + 4), at(6)), Written(at(left), at(6))},
                                   {{0, 1, 2}, {0, 2, 3}});
    material.vertices = {
        {{0, 0, 0}, {}}, {{side, 0, 0}, {}}, {{side, side, 0}, {}}, {{0, side, 0}, {}}};
    return material;
}

}  // namespace testing

using testing::OnlyPage;
using testing::SquareChart;
using testing::Twentieths;
using testing::Written;

}  // namespace quarvel
