/*
 * Turns an RGBA picture into the bytes of a PNG file held in memory. The size is checked first,
 * since the encoder gets a bare pointer and reads as many bytes as the dimensions imply. An opaque
 * picture is then repacked to three channels, any other goes in as it is, and the encoder's output
 * is gathered in a string through a callback.
 */
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "uvlayout/UvLayout.h"

// The encoder's implementation lives in this file alone; its own warnings are not ours.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quarvel {
namespace {

// The encoder's write callback: `context` is the string that EncodePng passes by address, so it
// must outlive the encoding call.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

bool Opaque(const RgbaImage& picture) {
    // Alpha is every fourth byte from index 3; one value below 255 settles it.
    for (std::size_t k = 3; k < picture.pixels.size(); k += 4) {
        if (picture.pixels[k] != 255) return false;
    }
    return true;
}

}  // namespace

std::string EncodePng(const RgbaImage& picture) {
    // Widened before multiplying, so the product is not formed in int; a 2 x 3 picture needs 24
    // bytes.
    const auto expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        throw std::invalid_argument("the picture's size does not match its pixels");
    }
    std::string bytes;
    int written = 0;
    if (Opaque(picture)) {
        // Without the alpha channel: a quarter less to filter and compress.
        const std::size_t texels = expected / 4;
        std::vector<std::uint8_t> rgb(texels * 3);
        for (std::size_t k = 0; k < texels; ++k) {
            // Texel 2, for instance, moves from bytes 8..10 to bytes 6..8.
            std::memcpy(rgb.data() + 3 * k, picture.pixels.data() + 4 * k, 3);
        }
        written = stbi_write_png_to_func(AppendBytes, &bytes, picture.width, picture.height, 3,
                                         rgb.data(), picture.width * 3);
    } else {
        written = stbi_write_png_to_func(AppendBytes, &bytes, picture.width, picture.height, 4,
                                         picture.pixels.data(), picture.width * 4);
    }
    if (written == 0) {
        throw std::runtime_error("the PNG encoder failed");
    }
    return bytes;
}

}  // namespace quarvel
