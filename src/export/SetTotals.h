#pragma once

#include <cstdint>

#include "loader/MaterialTable.h"

namespace quarvel::objtext {

// The vertices and triangles all materials of a set claim, as 64-bit sums that cannot wrap.
struct SetTotals {
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
};

SetTotals TotalsOf(const LightmapSet& set);

}  // namespace quarvel::objtext
