#pragma once

// A checked page as its pictures and the texel queries need it.

#include <cstdint>
#include <limits>
#include <vector>

#include "loader/MaterialTable.h"
#include "uvlayout/PageTriangle.h"
#include "uvlayout/Raster.h"
#include "uvlayout/UvLayoutStats.h"

namespace quarvel::uvlayout {

// A texel's chart, when not one of the page's: nothing, or two charts or more.
inline constexpr std::uint32_t kNoTexelChart = kNoChart;
inline constexpr std::uint32_t kManyCharts = kNoChart - 1;

// The bits of a texel's state.
inline constexpr std::uint8_t kCoveredOnce = 1;
inline constexpr std::uint8_t kOverlapped = 2;  // covered by two triangles or more
inline constexpr std::uint8_t kBleeding = 4;    // within reach of another chart

struct PageState {
    UvLayoutStats stats;
    int size = 0;
    int reach = 1;  // the bleed reach the page was checked with, in texels
    const LightmapSet* set = nullptr;
    std::vector<PageTriangle> triangles;
    // The triangles that cover a texel centre, each with its triangle's index.
    std::vector<GridTriangle> grid;
    std::vector<std::uint32_t> gridTriangle;
    // Per texel, row 0 at the bottom; empty when no triangle lies on the page.
    std::vector<std::uint8_t> texels;  // the bits above
};

}  // namespace quarvel::uvlayout
