#pragma once

// A page's charts: triangles joined by an edge that both have, with the same two texture
// coordinates exactly, or with the same two positions and texture coordinates that snap to the
// same places on the page's grid (a seam of float noise is no seam).

#include <cstdint>
#include <utility>
#include <vector>

#include "uvlayout/PageTriangle.h"

namespace quarvel::uvlayout {

// What the charts' search keeps from page to page (a worker faults it in once): every edge
// by its two ends, sorted so that equal edges lie side by side.
struct ChartBuffers {
    struct SeamEnd {
        std::uint32_t place;
        std::uint64_t u, w;  // snapped coordinates' bits
        auto operator<=>(const SeamEnd&) const = default;
    };
    struct Edge {
        std::uint64_t low, high;  // the ends' coordinates' bits
        std::uint32_t triangle;
    };
    struct Seam {
        SeamEnd low, high;
        std::uint32_t triangle;
    };
    std::vector<Edge> edges;
    std::vector<Seam> seams;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> digests;  // of seams, with their index
    std::vector<std::uint32_t> parent, number;
};

// Numbers the charts of the triangles with texture lines in the order of their first triangle,
// on a grid of size x size texels; returns how many there are.
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size, ChartBuffers& buffers);
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles, int size);

}  // namespace quarvel::uvlayout
