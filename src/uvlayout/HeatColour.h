#pragma once

// The density heat map's colours, shared by the pictures and the level's 3D view so that both
// read the same.

#include <array>
#include <cstdint>

namespace quarvel {

using UvRgba = std::array<std::uint8_t, 4>;

// Where a triangle has no density (no UV or no 3D area), the picture's plain fill.
inline constexpr UvRgba kUvFillColour{70, 128, 186, 255};

// The heat map runs in this many steps from a quarter of the page's median density to four
// times it, on a log scale.
inline constexpr int kUvHeatSteps = 200;

// The step of a density, 0..kUvHeatSteps - 1, or -1 where there is none (`median` in the same
// unit as `density`).
int UvHeatStep(float density, double median);

// Purple through teal to yellow, away from the overlap's red.
UvRgba UvHeatStepColour(int step);

// The step's colour, or kUvFillColour where there is no density.
UvRgba UvHeatColour(float density, double median);

}  // namespace quarvel
