#include "image/EncodePng.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "image/Crc32.h"
#include "image/Deflate.h"
#include "platform/ForEachIndex.h"

namespace quarvel {
namespace {

using image::Adler32;
using image::CombineAdler32;
using image::CompressRuns;
using image::Crc32;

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
void PutChunk(std::string& out, const char* type, std::string_view data) {
    PutUInt32BE(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    PutUInt32BE(out, Crc32(std::string_view(out).substr(start)));
}

// A chunk of pixel data whose CRC is known.
void PutPixelChunk(std::string& out, std::string_view data, std::uint32_t crc) {
    PutUInt32BE(out, static_cast<std::uint32_t>(data.size()));
    out.append("IDAT", 4);
    out.append(data);
    PutUInt32BE(out, crc);
}

// The pixels to compress: `channels` bytes each, `stride` apart in `data`, row after row.
struct PngPixels {
    const std::uint8_t* data = nullptr;
    std::size_t width = 0;
    int height = 0;
    int channels = 4;
    std::size_t stride = 4;
};

// One row's pixels of `kChannels` bytes, `kStride` apart, each less the pixel above when there
// is one.
template <std::size_t kChannels, std::size_t kStride>
void FilterRow(const std::uint8_t* in, const std::uint8_t* above, std::size_t width,
               unsigned char* out) {
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t k = 0; k < kChannels; ++k) {
            out[x * kChannels + k] = static_cast<unsigned char>(
                in[kStride * x + k] - (above ? above[kStride * x + k] : 0));
        }
    }
}

// Each row after the first as its difference from the row above ("Up"), the first as is: a
// page of flat colours turns into long runs of zeros, which deflate compresses quickly. Rows
// `first` to `last` (excluded) into their place in `rows`.
void FilterRows(const PngPixels& pixels, int first, int last, std::vector<unsigned char>& rows) {
    const std::size_t rowBytes = pixels.width * static_cast<std::size_t>(pixels.channels);
    const auto pixelsOf = [&](int y) {
        return pixels.data + static_cast<std::size_t>(y) * pixels.width * pixels.stride;
    };
    for (int y = first; y < last; ++y) {
        unsigned char* out = rows.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
        const std::uint8_t* above = y == 0 ? nullptr : pixelsOf(y - 1);
        *out++ = y == 0 ? 0 : 2;
        if (pixels.channels == 1) {
            FilterRow<1, 1>(pixelsOf(y), above, pixels.width, out);
        } else if (pixels.channels == 3) {
            FilterRow<3, 4>(pixelsOf(y), above, pixels.width, out);
        } else {
            FilterRow<4, 4>(pixelsOf(y), above, pixels.width, out);
        }
    }
}

// A picture of at most 256 colours as one byte a pixel, the colour's place in `colours` (RGBA
// as four bytes in memory order), in the order they are first met. False, with the two left
// unfinished, when there are more.
bool Indexed(const RgbaImage& picture, std::vector<std::uint32_t>& colours,
             std::vector<std::uint8_t>& indexes) {
    // An open table of twice the most colours there may be, by a hash of the colour.
    constexpr std::size_t kSlots = 512;
    std::array<std::uint32_t, kSlots> slotColour{};
    std::array<std::int16_t, kSlots> slotIndex{};
    slotIndex.fill(-1);
    const std::size_t count = picture.pixels.size() / 4;
    const auto width = static_cast<std::size_t>(picture.width);
    indexes.resize(count);
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    bool any = false;
    for (std::size_t n = 0; n < count; ++n) {
        std::uint32_t colour;
        std::memcpy(&colour, picture.pixels.data() + 4 * n, 4);
        if (any && colour == last) {
            // The same as the pixel before.
        } else if (n >= width &&
                   std::memcmp(&colour, picture.pixels.data() + 4 * (n - width), 4) == 0) {
            // The same as the pixel above, met at a colour's edge more often than not.
            last = colour;
            lastIndex = indexes[n - width];
        } else {
            std::size_t slot = (colour * 0x9E3779B1u) >> 23;
            while (slotIndex[slot] >= 0 && slotColour[slot] != colour) slot = (slot + 1) % kSlots;
            if (slotIndex[slot] < 0) {
                if (colours.size() == 256) return false;
                slotColour[slot] = colour;
                slotIndex[slot] = static_cast<std::int16_t>(colours.size());
                colours.push_back(colour);
            }
            last = colour;
            lastIndex = static_cast<std::uint8_t>(slotIndex[slot]);
            any = true;
        }
        indexes[n] = lastIndex;
    }
    return true;
}

// Rows filtered and packed per band of this many, side by side; the file is the same however
// many threads do it.
constexpr int kPngBandRows = 64;

// The picture's rows, filtered and packed by runs in bands of rows.
PackedPngRows PackRuns(const PngPixels& picture, int threads, PngScratch& scratch) {
    const std::size_t rowBytes = picture.width * static_cast<std::size_t>(picture.channels) + 1;
    std::vector<unsigned char>& rows = scratch.rows;
    rows.resize(rowBytes * static_cast<std::size_t>(picture.height));
    const auto bands = static_cast<std::size_t>((picture.height + kPngBandRows - 1) / kPngBandRows);
    scratch.bands.resize(bands);
    scratch.sums.resize(bands);
    const auto firstRow = [&](std::size_t band) {
        return static_cast<int>(
            std::min<std::size_t>(band * kPngBandRows, static_cast<std::size_t>(picture.height)));
    };
    ForEachIndex(bands, threads, [&](std::size_t band) {
        FilterRows(picture, firstRow(band), firstRow(band + 1), rows);
    });
    // Each band's runs may reach back into the band before, filtered by then.
    ForEachIndex(bands, threads, [&](std::size_t band) {
        const std::size_t begin = rowBytes * static_cast<std::size_t>(firstRow(band));
        const std::size_t end = rowBytes * static_cast<std::size_t>(firstRow(band + 1));
        CompressRuns(rows, begin, end, scratch.bands[band]);
        scratch.sums[band] = Adler32(rows, begin, end);
    });
    PackedPngRows packed;
    packed.width = static_cast<int>(picture.width);
    packed.rows = picture.height;
    for (std::size_t band = 0; band < bands; ++band) {
        packed.deflate += scratch.bands[band];
        const std::size_t length =
            rowBytes * static_cast<std::size_t>(firstRow(band + 1) - firstRow(band));
        packed.adler = CombineAdler32(packed.adler, scratch.sums[band], length);
        packed.bytes += length;
    }
    packed.crc = Crc32(packed.deflate, Crc32("IDAT"));
    return packed;
}

// The zlib stream of the filtered rows, searching for matches at `level` (1 to 9).
std::string SearchedZlib(const PngPixels& pixels, int level) {
    std::vector<unsigned char> rows((pixels.width * static_cast<std::size_t>(pixels.channels) + 1) *
                                    static_cast<std::size_t>(pixels.height));
    FilterRows(pixels, 0, pixels.height, rows);
    return image::SearchedZlib(rows, level);
}

// The file up to its pixels: signature, header, and the palette when there is one.
void PutPngStart(std::string& png, int width, int height, int colourType,
                 const std::vector<Rgba>* palette) {
    png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutUInt32BE(header, static_cast<std::uint32_t>(width));
    PutUInt32BE(header, static_cast<std::uint32_t>(height));
    header += '\x08';  // bits per channel or index
    header += static_cast<char>(colourType);
    header.append(3, '\0');  // deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    if (palette != nullptr) {
        std::string colours, alphas;
        for (const Rgba& colour : *palette) {
            colours.append(reinterpret_cast<const char*>(colour.data()), 3);
            alphas += static_cast<char>(colour[3]);
        }
        PutChunk(png, "PLTE", colours);
        // The alphas up to the last one that is not opaque; none at all when every one is.
        while (!alphas.empty() && alphas.back() == '\xff') alphas.pop_back();
        if (!alphas.empty()) PutChunk(png, "tRNS", alphas);
    }
}

std::string PngFile(int width, int height, int colourType, const std::vector<Rgba>* palette,
                    const std::string& stream) {
    std::string png;
    PutPngStart(png, width, height, colourType, palette);
    PutChunk(png, "IDAT", stream);
    PutChunk(png, "IEND", {});
    return png;
}

// A file whose zlib stream is the pieces one after another, each in a chunk of its own (whose
// CRC it knows), between the stream's header and its end.
void PiecesFile(int height, int colourType, const std::vector<Rgba>* palette,
                const std::vector<const PackedPngRows*>& pieces, std::string& png) {
    PutPngStart(png, pieces.front()->width, height, colourType, palette);
    PutChunk(png, "IDAT", std::string_view("\x78\x01", 2));
    std::uint32_t adler = 1;
    for (const PackedPngRows* piece : pieces) {
        PutPixelChunk(png, piece->deflate, piece->crc);
        adler = CombineAdler32(adler, piece->adler, piece->bytes);
    }
    std::string end("\x03\x00", 2);  // the last block: fixed codes, only its end
    PutUInt32BE(end, adler);
    PutChunk(png, "IDAT", end);
    PutChunk(png, "IEND", {});
}

constexpr int kPaletteType = 3, kRgbType = 2, kRgbaType = 6;

void CheckPalette(const IndexedImage& picture) {
    const auto expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        throw std::invalid_argument("the picture's size does not match its pixels");
    }
    if (picture.palette.empty() || picture.palette.size() > 256) {
        throw std::invalid_argument("a palette holds 1 to 256 colours");
    }
    std::uint8_t highest = 0;
    for (const std::uint8_t index : picture.pixels) highest = std::max(highest, index);
    if (highest >= picture.palette.size()) {
        throw std::invalid_argument("a pixel names a colour past the palette");
    }
}

}  // namespace

std::string EncodePng(const RgbaImage& picture, int level, int threads) {
    const auto expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        throw std::invalid_argument("the picture's size does not match its pixels");
    }
    // One byte a pixel and a palette when there are few colours, else without the alpha
    // channel when every pixel is opaque: less to compress.
    IndexedImage indexed{picture.width, picture.height, {}, {}};
    std::vector<std::uint32_t> colours;
    if (Indexed(picture, colours, indexed.pixels)) {
        for (const std::uint32_t colour : colours) {
            Rgba rgba;
            std::memcpy(rgba.data(), &colour, 4);
            indexed.palette.push_back(rgba);
        }
        return EncodePng(indexed, level, threads);
    }
    PngPixels pixels{picture.pixels.data(), static_cast<std::size_t>(picture.width),
                     picture.height};
    pixels.channels = Opaque(picture) ? 3 : 4;
    const int colourType = pixels.channels == 3 ? kRgbType : kRgbaType;
    if (level != kPngRuns) {
        return PngFile(picture.width, picture.height, colourType, nullptr,
                       SearchedZlib(pixels, level));
    }
    PngScratch scratch;
    const PackedPngRows rows = PackRuns(pixels, threads, scratch);
    std::string png;
    PiecesFile(picture.height, colourType, nullptr, {&rows}, png);
    return png;
}

std::string EncodePng(const IndexedImage& picture, int level, int threads) {
    CheckPalette(picture);
    const PngPixels pixels{picture.pixels.data(), static_cast<std::size_t>(picture.width),
                           picture.height, 1, 1};
    if (level != kPngRuns) {
        return PngFile(picture.width, picture.height, kPaletteType, &picture.palette,
                       SearchedZlib(pixels, level));
    }
    PngScratch scratch;
    const PackedPngRows rows = PackRuns(pixels, threads, scratch);
    std::string png;
    PiecesFile(picture.height, kPaletteType, &picture.palette, {&rows}, png);
    return png;
}

PackedPngRows PackPngRows(const IndexedImage& picture, int threads, PngScratch& scratch) {
    CheckPalette(picture);
    return PackRuns(PngPixels{picture.pixels.data(), static_cast<std::size_t>(picture.width),
                              picture.height, 1, 1},
                    threads, scratch);
}

void IndexedPng(const std::vector<Rgba>& palette, const std::vector<const PackedPngRows*>& pieces,
                std::string& png) {
    if (palette.empty() || palette.size() > 256) {
        throw std::invalid_argument("a palette holds 1 to 256 colours");
    }
    std::int64_t height = 0;
    for (const PackedPngRows* piece : pieces) {
        if (piece->width != pieces.front()->width || piece->rows <= 0) {
            throw std::invalid_argument("the pieces of a picture differ in width");
        }
        height += piece->rows;
    }
    if (pieces.empty() || pieces.front()->width <= 0 || height > INT32_MAX) {
        throw std::invalid_argument("the picture has no rows");
    }
    PiecesFile(static_cast<int>(height), kPaletteType, &palette, pieces, png);
}

std::string IndexedPng(const std::vector<Rgba>& palette,
                       const std::vector<const PackedPngRows*>& pieces) {
    std::string png;
    IndexedPng(palette, pieces, png);
    return png;
}

}  // namespace quarvel
