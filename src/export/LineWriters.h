#pragma once

// Writers of the OBJ text's lines and the longest line of each kind. Every writer puts its
// line at `out`, returns the end of what it wrote and checks no room: the caller has made room
// for the longest line of the kind, and for the writers that say so, kLineSlack bytes more.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/SingleText.h"
#include "text/Names.h"

namespace quarvel::objtext {

// A face index is at most the vertex base (below 2^31) plus 65,536, so it has at most 10
// digits; so has a lightmap number.
inline constexpr std::uint64_t kMaxIndexDigits = 10;
inline constexpr std::uint64_t kMaxNumber = kMaxSingleTextLength;

// "g Lightmap_" n "\r\n"
inline constexpr std::uint64_t kMaxGroupLine =
    2 + sizeof(kLightmapGroupPrefix) - 1 + kMaxIndexDigits + 2;
inline constexpr std::uint64_t kMaxPositionLine = 2 + 3 * kMaxNumber + 2 + 2;  // "v " x " " y " " z
inline constexpr std::uint64_t kMaxNormalLine = 3 + 3 * kMaxNumber + 2 + 2;    // "vn " ...
inline constexpr std::uint64_t kMaxTextureLine = 3 + 2 * kMaxNumber + 1 + 2;   // "vt " u " " w
inline constexpr std::uint64_t kMaxVertexLines =
    kMaxPositionLine + kMaxNormalLine + kMaxTextureLine;

// The texture line of a material without lightmap vertex records.
inline constexpr std::string_view kFixedTextureLine = "vt 0 0\r\n";

// "f " a/a/a " " e/e/e " " c/c/c "\r\n" with indices of `digits` digits.
constexpr std::uint64_t FaceLineLength(std::uint64_t digits) {
    return 2 + 9 * digits + 6 + 2 + 2;
}
inline constexpr std::uint64_t kMaxFaceLine = FaceLineLength(kMaxIndexDigits);

// The bytes past the end of a face line that PutFaceLine may overwrite: it copies each
// corner's digits in fixed 16-byte blocks.
inline constexpr std::size_t kLineSlack = 16;

// Decimal digits of value.
inline std::uint64_t DigitCount(std::uint64_t value) {
    std::uint64_t digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

// Copies text; needs text.size() bytes.
inline char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// " " value ... "\r\n" for `count` values; needs count * (1 + kMaxNumber) + 2 bytes.
inline char* PutNumbers(char* out, const float* values, int count) {
    for (int k = 0; k < count; ++k) {
        *out++ = ' ';
        out = AppendSingleText(out, values[k]);
    }
    return Put(out, "\r\n");
}

// "v " and the position times 100; needs kMaxPositionLine bytes.
inline char* PutPositionLine(char* out, float x, float y, float z) {
    const float scaled[3] = {x * 100.0f, y * 100.0f, z * 100.0f};
    *out++ = 'v';
    return PutNumbers(out, scaled, 3);
}

// "vn " and the three components as read; needs kMaxNormalLine bytes.
inline char* PutNormalLine(char* out, const float* normal) {
    return PutNumbers(Put(out, "vn"), normal, 3);
}

// "vt " u and 1 - v; needs kMaxTextureLine bytes.
inline char* PutTextureLine(char* out, float u, float v) {
    const float uw[2] = {u, 1.0f - v};
    return PutNumbers(Put(out, "vt"), uw, 2);
}

// index/index/index; needs 3 * kMaxIndexDigits + 2 bytes and kLineSlack more.
inline char* PutCorner(char* out, std::uint32_t index) {
    char digits[kLineSlack] = {};
    const auto length = static_cast<std::size_t>(
        std::to_chars(digits, digits + kMaxIndexDigits, index).ptr - digits);
    std::memcpy(out, digits, sizeof digits);
    out[length] = '/';
    std::memcpy(out + length + 1, digits, sizeof digits);
    out[2 * length + 1] = '/';
    std::memcpy(out + 2 * length + 2, digits, sizeof digits);
    return out + 3 * length + 2;
}

// The face line of corners as read at record offsets 4, 2 and 0, each already 1 + the vertex
// base + the stored index; needs kMaxFaceLine bytes and kLineSlack more.
inline char* PutFaceLine(char* out, std::uint32_t a, std::uint32_t e, std::uint32_t c) {
    out = PutCorner(Put(out, "f "), a);
    out = PutCorner(Put(out, " "), e);
    out = PutCorner(Put(out, " "), c);
    return Put(out, "\r\n");
}

// "g Lightmap_" and the lightmap's number; needs kMaxGroupLine bytes.
inline char* PutGroupLine(char* out, std::int32_t lightmap) {
    out = Put(Put(out, "g "), kLightmapGroupPrefix);
    out = std::to_chars(out, out + kMaxIndexDigits, lightmap).ptr;
    return Put(out, "\r\n");
}

}  // namespace quarvel::objtext
