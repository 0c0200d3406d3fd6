#pragma once

// A page's charts: triangles joined by an edge that both have, with the same two texture
// coordinates exactly, or with the same two positions and texture coordinates that snap to the
// same places on the page's grid (a seam of float noise is no seam).

#include <cstdint>
#include <vector>

#include "uvlayout/PageTriangle.h"

namespace quarvel::uvlayout {

// Numbers the charts of the triangles with texture lines in the order of their first triangle,
// on a grid of size x size texels; returns how many there are.
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size);

}  // namespace quarvel::uvlayout
