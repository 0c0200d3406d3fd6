#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {

inline constexpr std::uint32_t kNoChart = std::numeric_limits<std::uint32_t>::max();
// A corner's place among the page's distinct positions, when it has one.
inline constexpr std::uint32_t kNoPlace = std::numeric_limits<std::uint32_t>::max();

// One face line of a page as the check reads it.
struct PageTriangle {
    std::array<TexCoord, 3> corners;
    // Corners with the same position (binary32, -0 as 0) share a number; kNoPlace without one.
    std::array<std::uint32_t, 3> places{kNoPlace, kNoPlace, kNoPlace};
    std::uint32_t material = 0;      // the material's global index
    std::uint32_t chart = kNoChart;  // the page's chart; kNoChart without texture lines
    float unitDensity = 0;           // sqrt(UV area / 3D area) for the heat map; 0 where unknown
    bool hasLines = true;            // every corner names a texture line the file has
    bool noUv = false;               // ... or one of them is the fixed "vt 0 0"
    bool zeroArea = false;           // the unsnapped corners span no area: it covers nothing
    bool areaOverlap = false;        // its UV area overlaps another triangle's by some area
};

}  // namespace quarvel::uvlayout
