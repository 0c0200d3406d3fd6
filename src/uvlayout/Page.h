#pragma once

// One lightmap page as the check leaves it: its figures, its triangles and, for a picture,
// how often each texel is covered.

#include <cstdint>
#include <vector>

#include "uvlayout/Raster.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::uvlayout {

struct Page {
    UvLayoutStats stats;
    std::vector<PageTriangle> triangles;
    // Per texel, row 0 at the bottom: 0 uncovered, 1 covered once, 2 overlapped. Only made for
    // a picture, and empty when no triangle lies on the page.
    std::vector<std::uint8_t> coverage;
};

}  // namespace quarvel::uvlayout
