#pragma once

// The density heat map's colours, shared by the pictures and the level's 3D view so that both
// read the same.

#include <array>
#include <cstdint>

namespace quarvel {

using UvRgba = std::array<std::uint8_t, 4>;

// Where a triangle has no density (no UV or no 3D area), the picture's plain fill.
inline constexpr UvRgba kUvFillColour{70, 128, 186, 255};

// Purple through teal to yellow, away from the overlap's red: density a quarter of the page's
// median to four times it, on a log scale. `median` in the same unit as `density`.
UvRgba UvHeatColour(float density, double median);

}  // namespace quarvel
