#pragma once

// How the OBJ writer goes over a material: the loader's description of its readable records,
// and the run of vertices every one of whose lines can be built with unchecked loads.

#include <cstdint>

#include "loader/MaterialRecords.h"
#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel::objtext {

struct MaterialReach {
    MaterialRecords records;
    // Vertices whose position, normal and texture line (a record's or the fixed one) are all
    // built; the ones outside it are built line by line.
    RecordRun wholeVertices;
};

MaterialReach ReachOf(const TagImage& image, const LightmapMaterial& material);

}  // namespace quarvel::objtext
