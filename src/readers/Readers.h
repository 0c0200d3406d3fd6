#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "readers/TagImage.h"

namespace quarvel {

// The primitive readers over a TagImage. Offsets are whole byte offsets carried as doubles
// (they may exceed the 32-bit range); each guard compares the offset itself before it becomes
// an index. A read that would touch an index outside 0..L, or any read of an image with no
// bytes, throws ReadError.

// Big-endian unsigned 32-bit value, 0..4294967295. Returns 0 without reading for offset >= L;
// fails at L - 2 and L - 1 (the last byte would lie past T[L]) and below 0.
double ReadUInt32BE(const TagImage& image, double offset);

// Big-endian unsigned 16-bit value. Returns 0 for offset >= L; fails only below 0.
std::int32_t ReadUInt16BE(const TagImage& image, double offset);

// The raw bytes from offset up to the first zero byte, at most cap + 1 of them. A cap below 0
// reads nothing; otherwise an offset outside 0..L fails. Stops at T[L] = 0 at the latest.
std::string ReadCString(const TagImage& image, double offset, std::int32_t cap);

// Value of a hexadecimal digit text (either letter case); any other character gives 0, as
// does the empty text.
double HexToNumber(std::string_view text);

// Little-endian IEEE 754 binary32 value. No end-of-file guard: fails at L - 2 and beyond and
// below 0. ReadFloatLE(L - 3) takes T[L] = 0 as its most significant byte.
float ReadFloatLE(const TagImage& image, double offset);

// Single-byte Windows-1252 text to UTF-8; the five bytes that code page leaves undefined map
// to the C1 controls of the same value.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace quarvel
