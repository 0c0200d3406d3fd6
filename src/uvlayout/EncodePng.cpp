#include "uvlayout/EncodePng.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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
#pragma GCC diagnostic ignored "-Wunused-variable"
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

bool Opaque(const RgbaImage& picture) {
    for (std::size_t k = 3; k < picture.pixels.size(); k += 4) {
        if (picture.pixels[k] != 255) return false;
    }
    return true;
}

void PutUInt32BE(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, its type and data, and their CRC.
void PutChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
    PutUInt32BE(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
    PutUInt32BE(out, stbiw__crc32(reinterpret_cast<unsigned char*>(out.data() + start),
                                  static_cast<int>(size + 4)));
}

// Each row after the first as its difference from the row above ("Up"), the first as is: a
// page of flat colours turns into long runs of zeros, which deflate compresses quickly.
std::vector<unsigned char> FilteredRows(const RgbaImage& picture, int channels) {
    const auto width = static_cast<std::size_t>(picture.width);
    const auto rowBytes = width * static_cast<std::size_t>(channels);
    std::vector<unsigned char> rows((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    std::vector<unsigned char> above(rowBytes, 0);
    std::vector<unsigned char> row(rowBytes);
    unsigned char* out = rows.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = picture.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::size_t x = 0; x < width; ++x) {
            std::memcpy(row.data() + x * static_cast<std::size_t>(channels), in + 4 * x,
                        static_cast<std::size_t>(channels));
        }
        *out++ = y == 0 ? 0 : 2;
        for (std::size_t k = 0; k < rowBytes; ++k) {
            out[k] = static_cast<unsigned char>(row[k] - (y == 0 ? 0 : above[k]));
        }
        out += rowBytes;
        row.swap(above);
    }
    return rows;
}

}  // namespace

std::string EncodePng(const RgbaImage& picture, int level) {
    const auto expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        throw std::invalid_argument("the picture's size does not match its pixels");
    }
    // Without the alpha channel when every pixel is opaque: a quarter less to compress.
    const int channels = Opaque(picture) ? 3 : 4;
    std::vector<unsigned char> rows = FilteredRows(picture, channels);
    if (rows.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::runtime_error("the picture is too large for the PNG encoder");
    }
    int compressedSize = 0;
    unsigned char* compressed =
        stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressedSize, level);
    if (compressed == nullptr) throw std::runtime_error("the PNG encoder failed");

    std::string png("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13] = {};
    const auto put = [&header](std::size_t at, std::uint32_t value) {
        for (std::size_t k = 0; k < 4; ++k) {
            header[at + k] = static_cast<unsigned char>(value >> (24 - 8 * k));
        }
    };
    put(0, static_cast<std::uint32_t>(picture.width));
    put(4, static_cast<std::uint32_t>(picture.height));
    header[8] = 8;                      // bits per channel
    header[9] = channels == 3 ? 2 : 6;  // RGB or RGBA
    PutChunk(png, "IHDR", header, sizeof header);
    PutChunk(png, "IDAT", compressed, static_cast<std::size_t>(compressedSize));
    std::free(compressed);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace quarvel
