#include "uvlayout/EncodePng.h"

#include <algorithm>
#include <array>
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

// Writes bits from the least significant end, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        buffer_ |= std::uint64_t{bits} << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code, whose bits go most significant first.
    void PutCode(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
        Put(reversed, length);
    }
    void Flush() {
        if (filled_ > 0) out_ += static_cast<char>(buffer_ & 0xFF);
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// The fixed Huffman codes of the literal and length symbols 0..287, bits reversed for the
// writer, and their lengths.
struct FixedCodes {
    std::array<std::uint16_t, 288> bits{};
    std::array<std::uint8_t, 288> lengths{};
    constexpr FixedCodes() {
        for (std::uint32_t symbol = 0; symbol < 288; ++symbol) {
            std::uint32_t code = 0;
            int length = 0;
            if (symbol < 144) {
                code = 0x30 + symbol, length = 8;
            } else if (symbol < 256) {
                code = 0x190 + symbol - 144, length = 9;
            } else if (symbol < 280) {
                code = symbol - 256, length = 7;
            } else {
                code = 0xC0 + symbol - 280, length = 8;
            }
            std::uint32_t reversed = 0;
            for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
            bits[symbol] = static_cast<std::uint16_t>(reversed);
            lengths[symbol] = static_cast<std::uint8_t>(length);
        }
    }
};
constexpr FixedCodes kFixedCodes;

void PutSymbol(BitWriter& bits, std::uint32_t symbol) {
    bits.Put(kFixedCodes.bits[symbol], kFixedCodes.lengths[symbol]);
}

// A copy of 3 to 258 bytes from `distanceCode`'s distance back (0: 1 byte, 2: 3 bytes, both
// without extra bits): its length code with extra bits, then the distance's 5-bit code.
void PutRepeat(BitWriter& bits, std::uint32_t length, std::uint32_t distanceCode) {
    static constexpr std::uint16_t kBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::size_t code = 28;
    while (kBase[code] > length) --code;
    PutSymbol(bits, static_cast<std::uint32_t>(257 + code));
    if (kExtra[code] > 0) bits.Put(length - kBase[code], kExtra[code]);
    bits.PutCode(distanceCode, 5);
}

// How many bytes from i on repeat the bytes `back` before them, at most 258; eight at a time
// where they can (two windows of the data equal exactly when every byte repeats).
std::size_t RunLength(const std::vector<unsigned char>& data, std::size_t i, std::size_t back) {
    if (i < back) return 0;
    const std::size_t limit = std::min<std::size_t>(258, data.size() - i);
    std::size_t run = 0;
    while (run + 8 <= limit &&
           std::memcmp(data.data() + i + run, data.data() + i + run - back, 8) == 0) {
        run += 8;
    }
    while (run < limit && data[i + run] == data[i + run - back]) ++run;
    return run;
}

// A zlib stream of the bytes in one block of fixed codes, whose only matches repeat the byte
// or the pixel before: the filtered rows of a picture of flat colours are mostly runs of zeros
// or of one pixel, which this packs at 13 bits per 258 bytes, faster than a general search
// for matches.
std::string CompressRuns(const std::vector<unsigned char>& data) {
    std::string out("\x78\x01", 2);
    BitWriter bits(out);
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t bytes = RunLength(data, i, 1);
        const std::size_t pixels = bytes >= 258 ? 0 : RunLength(data, i, 3);
        if (std::max(bytes, pixels) >= 3) {
            const bool byByte = bytes >= pixels;
            const std::size_t run = byByte ? bytes : pixels;
            PutRepeat(bits, static_cast<std::uint32_t>(run), byByte ? 0 : 2);
            i += run;
        } else {
            PutSymbol(bits, data[i]);
            ++i;
        }
    }
    PutSymbol(bits, 256);
    bits.Flush();
    std::uint32_t a = 1, b = 0;  // Adler-32, reduced often enough not to overflow
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    PutUInt32BE(out, (b << 16) | a);
    return out;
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
    std::string stream;
    if (level == kPngRuns) {
        stream = CompressRuns(rows);
    } else {
        int compressedSize = 0;
        unsigned char* compressed =
            stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressedSize, level);
        if (compressed == nullptr) throw std::runtime_error("the PNG encoder failed");
        stream.assign(reinterpret_cast<const char*>(compressed),
                      static_cast<std::size_t>(compressedSize));
        std::free(compressed);
    }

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
    PutChunk(png, "IDAT", reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace quarvel
