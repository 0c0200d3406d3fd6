#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quarvel {

using Rgba = std::array<std::uint8_t, 4>;

// 8-bit RGBA, rows from the top row down, width * height * 4 bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// One byte a pixel, each its colour's place in the palette (at most 256 colours), rows from
// the top row down: what a picture of a few flat colours is drawn as and packed from.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> pixels;
};

// The same picture as RGBA. Indices past the palette show as transparent black.
RgbaImage ToRgba(const IndexedImage& picture);

}  // namespace quarvel
