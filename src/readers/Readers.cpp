#include "readers/Readers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "errors/Errors.h"

namespace quarvel {
namespace {

// The end-of-data rule: whether all `width` bytes from offset lie in the image. Written as
// subtraction so that no sum can overflow; NaN fails the first test.
bool Readable(const TagImage& image, double offset, std::size_t width) {
    const std::size_t elements = image.bytes.size();
    return offset >= 0.0 && elements >= width && offset <= static_cast<double>(elements - width);
}

// Index of the first of `width` bytes at offset, or ReadError when one of them lies outside
// the image.
std::size_t CheckedIndex(const TagImage& image, double offset, std::size_t width) {
    if (!Readable(image, offset, width)) throw ReadError(offset);
    return static_cast<std::size_t>(offset);
}

}  // namespace

double ReadUInt32BE(const TagImage& image, double offset) {
    if (IsLoaded(image) && offset >= TagLength(image)) return 0.0;
    const std::size_t i = CheckedIndex(image, offset, 4);
    const std::uint8_t* b = image.bytes.data() + i;
    return static_cast<double>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                               (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]});
}

std::int32_t ReadUInt16BE(const TagImage& image, double offset) {
    if (IsLoaded(image) && offset >= TagLength(image)) return 0;
    return static_cast<std::int32_t>(LoadUInt16BE(image, CheckedIndex(image, offset, 2)));
}

std::string ReadCString(const TagImage& image, double offset, std::int32_t cap) {
    if (cap < 0) return {};
    const std::size_t first = CheckedIndex(image, offset, 1);
    // The image ends with a zero byte, so the search always ends inside it.
    const std::size_t available = image.bytes.size() - first;
    const std::size_t limit = std::min<std::size_t>(available, std::size_t(cap) + 1);
    const auto* start = image.bytes.data() + first;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(start, 0, limit));
    const std::size_t length = zero ? static_cast<std::size_t>(zero - start) : limit;
    return std::string(reinterpret_cast<const char*>(start), length);
}

float ReadFloatLE(const TagImage& image, double offset) {
    return LoadFloatLE(image, CheckedIndex(image, offset, 4));
}

std::int64_t ReadableRecords(const TagImage& image, double offset, std::size_t width,
                             std::size_t stride, std::int64_t count) {
    if (count <= 0 || !Readable(image, offset, width)) return 0;
    if (stride == 0) return count;
    // Both are whole numbers below 2^53 (the offset is at most the image's size), so the
    // difference and the floor of the quotient are exact.
    const double room = static_cast<double>(image.bytes.size() - width) - offset;
    const double later = std::floor(room / static_cast<double>(stride));
    return later >= static_cast<double>(count - 1) ? count : static_cast<std::int64_t>(later) + 1;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // Code points of 0x80..0x9F; the undefined five keep their own value.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        char32_t code = byte;
        if (byte >= 0x80 && byte <= 0x9F) code = kHigh[byte - 0x80];
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

}  // namespace quarvel
