#pragma once

// What a UvLayoutSource holds: per page the figures that do not depend on the grid and the
// face lines read from records, with their charts and densities.

#include <cstdint>
#include <vector>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"
#include "uvlayout/PageTriangle.h"
#include "uvlayout/UvLayoutStats.h"

namespace quarvel::uvlayout {

struct GatheredPage {
    // materials, vertices, triangles, outsideUv, noUvTriangles, degenerate,
    // areaOverlapTriangles; the density percentiles for a grid of one texel (they grow with
    // the size).
    UvLayoutStats figures;
    std::vector<PageTriangle> triangles;  // the face lines read from records, in file order
    // One face line of three corners 0 standing for those past the end, which are all alike
    // (one triangle for the charts); none when no material claims such lines.
    std::vector<PageTriangle> zeroFace;
};

struct GatheredTag {
    const TagImage* image = nullptr;
    const LightmapSet* set = nullptr;
    std::vector<GatheredPage> pages;
};

// What the source may need for the set, before any of it is gathered.
std::uint64_t GatheringBytes(const TagImage& image, const LightmapSet& set);

GatheredTag Gather(const TagImage& image, const LightmapSet& set, int threads);

}  // namespace quarvel::uvlayout
