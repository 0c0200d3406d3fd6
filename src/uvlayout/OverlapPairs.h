#pragma once

#include <vector>

#include "uvlayout/PageState.h"
#include "uvlayout/UvMaterialPair.h"

namespace quarvel::uvlayout {

// The page's material pairs with their overlap and bleed texels, without names; see
// UvOverlapPairs. Row by row, from the triangles' spans sorted by column: each row's runs of
// texels alike (per material its one chart or two or more, and one triangle or more), each
// row's runs widened by the reach, and, for a row with bleeding texels, the widened runs of the
// rows in reach merged; a stretch of the row against the merged runs gives its pairs at once.
// The cost is the spans' ends, the runs times the rows in reach and the pairs, not the texels
// times the triangles on them.
std::vector<UvMaterialPair> OverlapPairs(const PageState& page);

}  // namespace quarvel::uvlayout
