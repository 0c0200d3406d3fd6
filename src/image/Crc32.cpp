#include "image/Crc32.h"

#include <array>

namespace quarvel::image {
namespace {

// The CRC-32 of PNG chunks (the reflected polynomial 0xEDB88320), a byte at a time by table.
struct CrcTable {
    std::array<std::uint32_t, 256> entries{};
    constexpr CrcTable() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable kCrcTable;

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    crc ^= 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = kCrcTable.entries[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace quarvel::image
