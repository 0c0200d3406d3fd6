#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {

inline constexpr std::uint32_t kNoChart = std::numeric_limits<std::uint32_t>::max();

// One face line of a page as the check reads it.
struct PageTriangle {
    std::array<TexCoord, 3> corners;
    std::uint32_t material = 0;      // the material's global index
    std::uint32_t chart = kNoChart;  // the page's chart; kNoChart without texture lines
    float unitDensity = 0;           // sqrt(UV area / 3D area); 0 where either is 0 or unknown
    bool hasLines = true;            // every corner names a texture line the file has
    bool noUv = false;               // ... or one of them is the fixed "vt 0 0"
};

}  // namespace quarvel::uvlayout
