/*
 * Expands an indexed picture to four bytes a pixel by looking each index up in a fixed table.
 */
#include "image/Image.h"

#include <cstring>

namespace quarvel {

RgbaImage ToRgba(const IndexedImage& picture) {
    RgbaImage rgba;
    rgba.width = picture.width;
    rgba.height = picture.height;
    rgba.pixels.resize(picture.pixels.size() * 4);
    // All 256 entries exist and start at zero, so any byte a pixel holds stays inside the table.
    std::array<Rgba, 256> colours{};
    for (std::size_t k = 0; k < picture.palette.size() && k < colours.size(); ++k) {
        colours[k] = picture.palette[k];
    }
    for (std::size_t n = 0; n < picture.pixels.size(); ++n) {
        std::memcpy(rgba.pixels.data() + 4 * n, colours[picture.pixels[n]].data(), 4);
    }
    return rgba;
}

}  // namespace quarvel
