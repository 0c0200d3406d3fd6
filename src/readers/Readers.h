#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "readers/TagImage.h"

namespace quarvel {

// The primitive readers over a TagImage. Offsets are whole byte offsets carried as doubles
// (they may exceed the 32-bit range); each guard compares the offset itself before it becomes
// an index. The image holds the file's bytes and one zero byte after them: a read may use that
// zero, and a read that would touch any byte before the first or after that zero, or any read
// of an image with no bytes, throws ReadError.

// Big-endian unsigned 32-bit value, 0..4294967295. Returns 0 without reading for an offset at
// or past the file's length; fails at two and one bytes before it (the last byte would lie past
// the zero after the file) and below 0.
double ReadUInt32BE(const TagImage& image, double offset);

// Big-endian unsigned 16-bit value. Returns 0 for an offset at or past the file's length; fails
// only below 0.
std::int32_t ReadUInt16BE(const TagImage& image, double offset);

// The raw bytes from offset up to the first zero byte, at most cap + 1 of them. A cap below 0
// reads nothing; otherwise an offset below 0 or past the zero after the file fails. Stops at
// that zero at the latest.
std::string ReadCString(const TagImage& image, double offset, std::int32_t cap);

// Little-endian IEEE 754 binary32 value. No end-of-file guard: fails from two bytes before the
// file's length on, and below 0. Three bytes before the length it takes the zero after the file
// as its most significant byte.
float ReadFloatLE(const TagImage& image, double offset);

// How many of `count` records, the first at `offset` and each `stride` bytes after the one
// before, can be read `width` bytes long, counting from the first record up to the first that
// cannot: 0 when the first cannot (an offset below 0, an image with no bytes) or count <= 0.
// A read may use the zero after the file, as ReadFloatLE does, and counts as readable when every
// one of its `width` bytes can be read with the checked readers above.
std::int64_t ReadableRecords(const TagImage& image, double offset, std::size_t width,
                             std::size_t stride, std::int64_t count);

// Unchecked loads, for reads that ReadableRecords has counted: the bytes from `offset` on must
// lie in the image. They give what ReadFloatLE and ReadUInt16BE give there.
inline float LoadFloatLE(const TagImage& image, std::size_t offset) {
    const std::uint8_t* const b = image.bytes.data() + offset;
    const std::uint32_t bits = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                               (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    // memcpy rather than std::bit_cast, which the browser build's library lacks.
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint32_t LoadUInt16BE(const TagImage& image, std::size_t offset) {
    const std::uint8_t* const b = image.bytes.data() + offset;
    return (std::uint32_t{b[0]} << 8) | std::uint32_t{b[1]};
}

// Single-byte Windows-1252 text to UTF-8; the five bytes that code page leaves undefined map
// to the C1 controls of the same value.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace quarvel
