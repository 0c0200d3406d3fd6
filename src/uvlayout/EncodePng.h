#pragma once

#include <string>

#include "uvlayout/RgbaImage.h"

namespace quarvel {

// zlib's levels, 1 fastest to 9 smallest.
inline constexpr int kDefaultPngLevel = 6;

// The bytes of a PNG file of the picture, compressed at `level`. std::invalid_argument when the
// pixels do not match the size, std::runtime_error when encoding fails.
std::string EncodePng(const RgbaImage& picture, int level = kDefaultPngLevel);

}  // namespace quarvel
