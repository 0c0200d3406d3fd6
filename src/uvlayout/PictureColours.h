#pragma once

// The colours of the UV check's pictures, as places in their palette.

#include <array>
#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "uvlayout/HeatColour.h"

namespace quarvel::uvlayout {

enum PictureColour : std::uint8_t {
    kBackground,
    kFill,  // the fill colour at 55 % over the background
    kHighlight,
    kEdge,
    kEdgeOverFill,
    kEdgeOverOverlap,
    kOverlap,
    kBleed,
    kFrame,
    kRing,
    kOffPage,
    kText,
    kLegendBackground,
    kDensityRing,  // rings over the heat map, whose hottest step is nearly kRing
    kHeatFirst,
    kFromFill = 0xFF  // not a colour: the texel shows its fill
};
inline constexpr int kHeatSteps = kUvHeatSteps;  // the 3D view's steps too

// Every colour of the palette, kHeatFirst on the heat map's steps from cold to hot.
std::vector<Rgba> PicturePalette();

// The heat map's step of a density against the page's median: a quarter of it or less to four
// times it or more, on a log scale; kFill where either is unknown.
std::uint8_t HeatIndex(double density, double median);

}  // namespace quarvel::uvlayout
