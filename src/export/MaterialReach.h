#pragma once

// Where a material's reads fall against the end of the tag's data. The offsets of a material's
// records grow with the vertex or triangle index, so each kind of line can be built for a
// leading run of the material's vertices or triangles; MaterialReach holds those runs' lengths.

#include <cstdint>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel::objtext {

struct MaterialReach {
    std::int64_t vertices = 0;        // the vertex count
    std::int64_t textured = 0;        // vertices with a lightmap vertex record
    std::int64_t positions = 0;       // vertices whose position line is built
    std::int64_t normals = 0;         // ... whose normal line is built
    std::int64_t textures = 0;        // ... of the textured ones whose texture line is built
    std::int64_t wholeVertices = 0;   // leading vertices all of whose lines are built
    std::int64_t triangles = 0;       // the triangle count
    std::int64_t wholeTriangles = 0;  // leading triangles whose records lie wholly in the data
    std::int64_t liveTriangles = 0;   // leading triangles whose first corner lies in the file;
                                      // every corner after them reads 0
};

// For a material with a negative vertex data or triangle offset, which only a hand-made set
// has, every vertex or triangle counts as present: the careful path then checks each read.
MaterialReach ReachOf(const TagImage& image, const LightmapMaterial& material);

}  // namespace quarvel::objtext
