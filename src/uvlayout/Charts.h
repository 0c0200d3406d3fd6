#pragma once

// A page's charts: triangles joined by an edge that both have, with the same two texture
// coordinates exactly, or with the same two positions and texture coordinates that snap to the
// same places on the page's grid (a seam of float noise is no seam).

#include <cstdint>
#include <vector>

#include "uvlayout/PageTriangle.h"

namespace quarvel::uvlayout {

// What the charts' search keeps from page to page (a worker faults it in once): every edge
// as a digest of its key beside the triangle and edge it comes from, 16 bytes; sorted, equal
// digests lie side by side and their keys, worked out again, are compared whole.
struct ChartBuffers {
    struct Digest {
        std::uint64_t digest;
        std::uint32_t edge;  // triangle x 4 + its edge
        bool operator<(const Digest& other) const { return digest < other.digest; }
    };
    std::vector<Digest> exact, seams;
    std::vector<std::uint32_t> parent, number;
};

// Numbers the charts of the triangles with texture lines in the order of their first triangle,
// on a grid of size x size texels; returns how many there are.
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size, ChartBuffers& buffers);
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size);

}  // namespace quarvel::uvlayout
