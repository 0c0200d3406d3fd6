#pragma once

#include <cstdint>
#include <vector>

namespace quarvel {

// 8-bit RGBA, rows from the top row down, width * height * 4 bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace quarvel
