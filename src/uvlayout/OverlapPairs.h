#pragma once

#include <vector>

#include "uvlayout/PageState.h"
#include "uvlayout/UvMaterialPair.h"

namespace quarvel::uvlayout {

// The page's material pairs with their overlap and bleed texels, without names; see
// UvOverlapPairs. Row by row: each row's runs of texels of one set of covering triangles, and
// for every bleeding texel the runs of the rows and columns within the page's reach.
std::vector<UvMaterialPair> OverlapPairs(const PageState& page);

}  // namespace quarvel::uvlayout
