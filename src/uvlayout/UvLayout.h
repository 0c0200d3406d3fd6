#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel {

// The side of the square texel grid a lightmap page is laid on.
inline constexpr int kDefaultUvSize = 1024;
inline constexpr int kMinUvSize = 16;
inline constexpr int kMaxUvSize = 8192;

// The figures of one lightmap page, from exactly the texture coordinates its OBJ group gets.
struct UvLayoutStats {
    std::int32_t lightmap = 0;  // the n of the group "Lightmap_n"
    std::int64_t materials = 0;
    std::int64_t vertices = 0;
    std::int64_t triangles = 0;             // the face lines of the group
    std::int64_t coveredTexels = 0;         // texel centres inside at least one triangle
    std::int64_t overlapTexels = 0;         // ... inside two or more
    double overlapPercent = 0;              // overlapTexels / coveredTexels x 100; 0 when none
    std::int64_t overlappingTriangles = 0;  // triangles owning at least one overlapped texel
    std::int64_t outsideUv = 0;             // vertices with a coordinate outside [0, 1]
    std::int64_t noUvTriangles = 0;         // triangles with a corner written as "vt 0 0"
    std::int64_t degenerate = 0;            // triangles of zero UV area
};

// 8-bit RGBA, rows from the top row down, width * height * 4 bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct UvLayoutPage {
    UvLayoutStats stats;
    RgbaImage picture;  // size x size; the page's (0, 0) at the bottom left
};

// The figures of every lightmap of the set, in lightmap order, on a size x size grid.
// size must lie in kMinUvSize..kMaxUvSize (std::invalid_argument otherwise). `threads` above 1
// checks pages side by side on up to that many threads when more than one page has
// triangles; the figures are the same.
std::vector<UvLayoutStats> CheckUvLayouts(const TagImage& image, const LightmapSet& set, int size,
                                          int threads = 1);

// One lightmap's figures and picture. std::out_of_range for a lightmap the set does not have,
// std::invalid_argument for a size outside kMinUvSize..kMaxUvSize.
UvLayoutPage DrawUvLayout(const TagImage& image, const LightmapSet& set, std::int32_t lightmap,
                          int size);

// The bytes of a PNG file of the picture. Throws std::runtime_error when encoding fails.
std::string EncodePng(const RgbaImage& picture);

}  // namespace quarvel
