#pragma once

// What a UvLayoutSource holds: per page the figures that do not depend on the grid and the
// face lines read from records, with their charts and densities.

#include <cstdint>
#include <vector>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"
#include "uvlayout/PageTriangle.h"
#include "uvlayout/TextureLines.h"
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

// Where a page's materials begin in the file's numbering of vertices and lines: the first
// page's at 0, each next one's from NextPageStart, so that pages can be gathered one at a time
// in order without a table of all of them.
struct PageStart {
    std::int64_t vertexBase = 0;
    std::int64_t textures = 0;
    std::int64_t positions = 0;
};
PageStart NextPageStart(const TagImage& image, const Lightmap& lightmap, PageStart start);

// The face lines a page reads from records, which its gathering and check cost follow.
std::int64_t PageFaceLines(const TagImage& image, const Lightmap& lightmap);

// One page alone, as Gather makes it.
GatheredPage GatherPage(const TagImage& image, const FileLines& file, const Lightmap& lightmap,
                        std::int32_t index, const PageStart& start);

GatheredTag Gather(const TagImage& image, const LightmapSet& set, int threads);

}  // namespace quarvel::uvlayout
