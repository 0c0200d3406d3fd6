#pragma once

// The sweep of a page's triangles over its texel grid.

#include <cstdint>
#include <vector>

#include "uvlayout/Bleeding.h"
#include "uvlayout/Charts.h"
#include "uvlayout/PageState.h"

namespace quarvel::uvlayout {

// What a sweep keeps from page to page: a worker that checks page after page faults its
// buffers in once.
struct SweepBuffers {
    std::vector<std::uint32_t> charts;  // per texel of a band
    std::vector<std::int32_t> band;     // a band's marks
    BleedBuffers bleed;
    ChartBuffers chartEdges;
};

// Sweeps the page's triangles over the grid: the figures that depend on it (covered, overlap
// and bleed texels, overlapping triangles, bleeding charts), and, with `keep`, the texels'
// states. `reach` is the bleed reach in texels.
void SweepPage(PageState& page, int reach, bool keep, SweepBuffers& buffers);
void SweepPage(PageState& page, int reach, bool keep);

}  // namespace quarvel::uvlayout
