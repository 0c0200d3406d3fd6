#pragma once

// The deflate packing of filtered picture rows and the zlib stream's check value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarvel::image {

// Deflate blocks of fixed codes for bytes begin..end of the data into `out`, whose only
// matches repeat the byte or the pixel before (the bytes before `begin` included): the filtered
// rows of a picture of flat colours are mostly runs of zeros or of one pixel, which this packs
// at 13 bits per 258 bytes, faster than a general search for matches. The blocks end with an
// empty stored block, on a byte boundary, so that blocks packed apart follow one another as
// they are; none is the last.
void CompressRuns(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end,
                  std::string& out);

// The zlib stream of the data, searching for matches as zlib's levels 1 to 9 do.
// std::runtime_error when the data is too large or the search fails.
std::string SearchedZlib(const std::vector<unsigned char>& data, int level);

// The Adler-32 of bytes begin..end.
std::uint32_t Adler32(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end);
// The Adler-32 of two pieces one after the other, from each one's and the second's length.
std::uint32_t CombineAdler32(std::uint32_t first, std::uint32_t second, std::size_t length);

}  // namespace quarvel::image
