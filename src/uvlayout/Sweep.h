#pragma once

// The sweep of a page's triangles over its texel grid.

#include "uvlayout/PageState.h"

namespace quarvel::uvlayout {

// Sweeps the page's triangles over the grid: the figures that depend on it (covered, overlap
// and bleed texels, overlapping triangles, bleeding charts), and, with `keep`, the texels'
// states. `reach` is the bleed reach in texels.
void SweepPage(PageState& page, int reach, bool keep);

}  // namespace quarvel::uvlayout
