#pragma once

// The rings of a UV picture: around each small cluster of marked texels (overlapping, bleeding,
// or on the edges of triangles whose areas overlap), so that a one-texel speck shows at any
// size, and along a long thin cluster (a bleeding seam) as a halo; numbered, the largest
// first, with the materials there for the legend.

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"
#include "uvlayout/PageState.h"

namespace quarvel::uvlayout {

// A texel's mark bit for the edges of triangles whose areas overlap another's.
inline constexpr std::uint8_t kAreaOverlapMark = 8;

// The most rings that get a number and a line in the legend.
inline constexpr int kNamedRings = 9;

struct Ring {
    std::int64_t left = 0, right = 0, bottom = 0, top = 0;  // the cluster's texels
    std::int64_t texels = 0;
    bool halo = false;      // drawn along the cluster rather than round it
    std::string what;       // "OVERLAP", "BLEED" or "AREA OVERLAP"
    std::string materials;  // their display names, joined by ", "
};

// The rings of the page's marked texels: `marks` holds a byte a texel, page row 0 first (the
// bits of kOverlapped, kBleeding and kAreaOverlapMark that the view shows). The named ones
// first, largest first.
std::vector<Ring> FindRings(const PageState& page, const std::vector<std::uint8_t>& marks);

// Where the page lies in the picture: texel (x, y) at pixel (left + x, top + size - 1 - y).
struct PagePlace {
    IndexedImage* picture = nullptr;
    int left = 0, top = 0, size = 0;
};

// Draws the rings in `colour`, with the numbers of the first kNamedRings, never over a marked
// texel, `thickness` pixels wide.
void DrawRings(const std::vector<Ring>& rings, const std::vector<std::uint8_t>& marks,
               const PagePlace& place, int thickness, std::uint8_t colour);

}  // namespace quarvel::uvlayout
