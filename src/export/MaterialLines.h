#pragma once

// The lines of a run of one material's vertices or triangles. Records that lie wholly in the
// tag's data take a fast path of unchecked loads; the few near the end are read line by line
// with the checked readers, and a line one of whose reads would fail is left out.

#include <cstdint>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel::objtext {

struct Formatted {
    char* end;
    std::int64_t linesLeftOut;
};

// The position, normal and texture lines of vertices from..to (to excluded). `out` needs
// (to - from) * kMaxVertexLines bytes.
Formatted PutVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                      std::int64_t from, std::int64_t to);

// The face lines of triangles from..to (to excluded), each corner 1 + `vertexBase` + the
// stored index. `out` needs (to - from) * kMaxFaceLine bytes and kLineSlack more.
Formatted PutFaces(char* out, const TagImage& image, const LightmapMaterial& material,
                   std::uint32_t vertexBase, std::int64_t from, std::int64_t to);

}  // namespace quarvel::objtext
