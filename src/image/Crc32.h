#pragma once

#include <cstdint>
#include <string_view>

namespace quarvel::image {

// The CRC-32 of PNG chunks (and zip, gzip...): of `bytes` following those whose CRC is `crc`
// (0 for none).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace quarvel::image
