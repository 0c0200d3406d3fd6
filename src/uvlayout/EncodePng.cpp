#include "uvlayout/EncodePng.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ForEachIndex.h"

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

// One row's pixels of `kChannels` bytes, each less the pixel above when there is one.
template <std::size_t kChannels>
void FilterRow(const std::uint8_t* in, const std::uint8_t* above, std::size_t width,
               unsigned char* out) {
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t k = 0; k < kChannels; ++k) {
            out[x * kChannels + k] =
                static_cast<unsigned char>(in[4 * x + k] - (above ? above[4 * x + k] : 0));
        }
    }
}

// Each row after the first as its difference from the row above ("Up"), the first as is: a
// page of flat colours turns into long runs of zeros, which deflate compresses quickly. Rows
// `first` to `last` (excluded) into their place in `rows`.
void FilterRows(const RgbaImage& picture, int channels, int first, int last,
                std::vector<unsigned char>& rows) {
    const auto width = static_cast<std::size_t>(picture.width);
    const auto rowBytes = width * static_cast<std::size_t>(channels);
    const auto pixelsOf = [&](int y) {
        return picture.pixels.data() + static_cast<std::size_t>(y) * width * 4;
    };
    for (int y = first; y < last; ++y) {
        unsigned char* out = rows.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
        const std::uint8_t* above = y == 0 ? nullptr : pixelsOf(y - 1);
        *out++ = y == 0 ? 0 : 2;
        if (channels == 3) {
            FilterRow<3>(pixelsOf(y), above, width, out);
        } else {
            FilterRow<4>(pixelsOf(y), above, width, out);
        }
    }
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

// Deflate blocks of fixed codes for bytes begin..end of the data, whose only matches repeat
// the byte or the pixel before (the bytes before `begin` included): the filtered rows of a
// picture of flat colours are mostly runs of zeros or of one pixel, which this packs at 13
// bits per 258 bytes, faster than a general search for matches. The blocks end with an empty
// stored block, on a byte boundary, so that the bands' blocks follow one another as they are.
std::string CompressRuns(const std::vector<unsigned char>& data, std::size_t begin,
                         std::size_t end) {
    std::string out;
    BitWriter bits(out);
    bits.Put(0, 1);  // not the last block
    bits.Put(1, 2);  // fixed codes
    for (std::size_t i = begin; i < end;) {
        const std::size_t bytes = std::min(RunLength(data, i, 1), end - i);
        const std::size_t pixels = bytes >= 258 ? 0 : std::min(RunLength(data, i, 3), end - i);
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
    bits.Put(0, 3);  // a stored block, not the last, of no bytes
    bits.Flush();
    out.append("\x00\x00\xff\xff", 4);
    return out;
}

// The Adler-32 of bytes begin..end, reduced often enough not to overflow.
std::uint32_t Adler32(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = begin; i < end;) {
        const std::size_t stop = std::min(end, i + 5552);
        for (; i < stop; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

// The Adler-32 of two pieces one after the other, from each one's and the second's length.
std::uint32_t CombineAdler32(std::uint32_t first, std::uint32_t second, std::size_t length) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const std::uint64_t b = (b1 + b2 + (length % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>((b << 16) | a);
}

// Rows filtered and packed per band of this many, side by side; the file is the same however
// many threads do it.
constexpr int kPngBandRows = 64;

// The zlib stream of the picture's rows, filtered and packed by runs in bands of rows.
std::string PackRuns(const RgbaImage& picture, int channels, int threads) {
    const std::size_t rowBytes =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels) + 1;
    std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(picture.height));
    const auto bands = static_cast<std::size_t>((picture.height + kPngBandRows - 1) / kPngBandRows);
    std::vector<std::string> packed(bands);
    std::vector<std::uint32_t> sums(bands);
    const auto firstRow = [&](std::size_t band) {
        return static_cast<int>(
            std::min<std::size_t>(band * kPngBandRows, static_cast<std::size_t>(picture.height)));
    };
    ForEachIndex(bands, threads, [&](std::size_t band) {
        FilterRows(picture, channels, firstRow(band), firstRow(band + 1), rows);
    });
    // Each band's runs may reach back into the band before, filtered by then.
    ForEachIndex(bands, threads, [&](std::size_t band) {
        const std::size_t begin = rowBytes * static_cast<std::size_t>(firstRow(band));
        const std::size_t end = rowBytes * static_cast<std::size_t>(firstRow(band + 1));
        packed[band] = CompressRuns(rows, begin, end);
        sums[band] = Adler32(rows, begin, end);
    });
    std::string out("\x78\x01", 2);
    std::uint32_t adler = 1;
    for (std::size_t band = 0; band < bands; ++band) {
        out += packed[band];
        const std::size_t length =
            rowBytes * static_cast<std::size_t>(firstRow(band + 1) - firstRow(band));
        adler = CombineAdler32(adler, sums[band], length);
    }
    out.append("\x03\x00", 2);  // the last block: fixed codes, only its end
    PutUInt32BE(out, adler);
    return out;
}

}  // namespace

std::string EncodePng(const RgbaImage& picture, int level, int threads) {
    const auto expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        throw std::invalid_argument("the picture's size does not match its pixels");
    }
    // Without the alpha channel when every pixel is opaque: a quarter less to compress.
    const int channels = Opaque(picture) ? 3 : 4;
    std::string stream;
    if (level == kPngRuns) {
        stream = PackRuns(picture, channels, threads);
    } else {
        std::vector<unsigned char> rows(
            (static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels) + 1) *
            static_cast<std::size_t>(picture.height));
        FilterRows(picture, channels, 0, picture.height, rows);
        if (rows.size() > static_cast<std::size_t>(INT32_MAX)) {
            throw std::runtime_error("the picture is too large for the PNG encoder");
        }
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
