#pragma once

#include <string>

#include "uvlayout/RgbaImage.h"

namespace quarvel {

// How the pixels are compressed: kPngRuns packs runs of equal bytes only, which suits the
// check's flat pictures and is several times faster; 1 to 9 search for matches as zlib's
// levels do (5 and below alike), smaller and slower (bench/README.md has the figures).
inline constexpr int kPngRuns = 0;
inline constexpr int kDefaultPngLevel = kPngRuns;

// The bytes of a PNG file of the picture, compressed at `level`; the runs packer packs bands of
// rows on up to `threads` threads (the file is the same). std::invalid_argument when the
// pixels do not match the size, std::runtime_error when encoding fails.
std::string EncodePng(const RgbaImage& picture, int level = kDefaultPngLevel, int threads = 1);

}  // namespace quarvel
