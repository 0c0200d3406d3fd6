/*
 * Decodes a PNG to RGBA, or joins its IDAT data and inflates that, with stb_image compiled into
 * this translation unit and its buffers copied, then freed.
 */
#include "PngReader.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>

namespace quarvel::testing {

RgbaImage DecodePng(const std::string& bytes) {
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four bytes per texel; `channels` receives the file's own count, so the
    // copy below must not use it.
    stbi_uc* const pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    RgbaImage image;
    if (pixels == nullptr) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

std::string ZlibStream(const std::string& png) {
    std::string stream;
    const auto word = [&png](std::size_t at) {
        std::uint32_t value = 0;
        // Big-endian: bytes 00 00 01 02 give 258. The cast keeps bytes from 0x80 up from
        // sign-extending.
        for (std::size_t k = 0; k < 4; ++k)
            value = (value << 8) | static_cast<unsigned char>(png[at + k]);
        return value;
    };
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return stream;
    // Length, type and CRC take 12 bytes beside the data: a 13-byte chunk at 8 puts the next at
    // 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = word(at);
        // A chunk running past the end discards the data already gathered.
        if (at + 12 + length > png.size()) return {};
        if (png.compare(at + 4, 4, "IDAT") == 0) stream.append(png, at + 8, length);
        at += 12 + length;
    }
    return stream;
}

std::string Inflate(const std::string& stream) {
    int size = 0;
    char* bytes = stbi_zlib_decode_malloc(stream.data(), static_cast<int>(stream.size()), &size);
    if (bytes == nullptr) return {};
    // The explicit size keeps zero bytes inside the data.
    std::string out(bytes, static_cast<std::size_t>(size));
    STBI_FREE(bytes);
    return out;
}

}  // namespace quarvel::testing
