#pragma once

// Which triangles' UV areas overlap, exactly on the binary32 corners and at no resolution:
// two triangles overlap when their interiors meet, that is by some positive area; an edge or
// a corner in common is not overlap.

#include <cstdint>
#include <vector>

#include "uvlayout/PageTriangle.h"

namespace quarvel::uvlayout {

// Sets areaOverlap on every triangle with texture lines, finite corners and some area whose
// interior meets another such triangle's; returns how many are set. A sweep over the
// triangles' bounding boxes in the order of their left sides: a triangle is tested against
// those whose boxes it meets, and once marked only until a marked one overlaps it.
std::int64_t MarkAreaOverlaps(std::vector<PageTriangle>& triangles);

// Whether the interiors of two triangles meet, each given with positive area.
bool InteriorsMeet(const std::array<TexCoord, 3>& a, const std::array<TexCoord, 3>& b);

}  // namespace quarvel::uvlayout
