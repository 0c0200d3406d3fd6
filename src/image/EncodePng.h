#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"

namespace quarvel {

// How the pixels are compressed: kPngRuns packs runs of equal bytes only, which suits the
// check's flat pictures and is several times faster; 1 to 9 search for matches as zlib's
// levels do (5 and below alike), smaller and slower (bench/README.md has the figures).
inline constexpr int kPngRuns = 0;
inline constexpr int kDefaultPngLevel = kPngRuns;

// The bytes of a PNG file of the picture, compressed at `level`; the runs packer packs bands of
// rows on up to `threads` threads (the file is the same). A picture of at most 256 colours is
// written with a palette. std::invalid_argument when the pixels do not match the size (or name
// a colour past the palette), std::runtime_error when encoding fails.
std::string EncodePng(const RgbaImage& picture, int level = kDefaultPngLevel, int threads = 1);
std::string EncodePng(const IndexedImage& picture, int level = kDefaultPngLevel, int threads = 1);

// What packing pictures one after another reuses instead of taking fresh memory each time.
struct PngScratch {
    std::vector<unsigned char> rows;
    std::vector<std::string> bands;
    std::vector<std::uint32_t> sums;
};

// Rows of an indexed picture packed by runs, so that pieces packed apart (a part that many
// pictures share, packed once) follow one another in one file.
struct PackedPngRows {
    std::string deflate;  // deflate blocks, none the last, ending on a byte boundary
    std::uint32_t adler = 1;
    std::uint64_t bytes = 0;  // of the filtered rows they hold
    std::uint32_t crc = 0;    // of their chunk
    int width = 0;
    int rows = 0;
};
PackedPngRows PackPngRows(const IndexedImage& picture, int threads, PngScratch& scratch);

// A PNG file of the pieces one under another, their pixels naming the palette's colours.
// std::invalid_argument when there is none or their widths differ.
std::string IndexedPng(const std::vector<Rgba>& palette,
                       const std::vector<const PackedPngRows*>& pieces);
// The same into `png`, whose memory is reused.
void IndexedPng(const std::vector<Rgba>& palette, const std::vector<const PackedPngRows*>& pieces,
                std::string& png);

}  // namespace quarvel
