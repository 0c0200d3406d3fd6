/*
 * Converts between UTF-8 and UTF-16 one code point at a time. FirstUtf8Sequence holds the validity
 * rules, and both IsValidUtf8 and Widen advance by the length it reports, so they agree on what is
 * malformed. Narrow pairs surrogates itself and encodes through AppendUtf8.
 */
#include "platform/WideText.h"

#include <cstdint>

namespace quarvel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does no checking: c must be a code point up to U+10FFFF and no surrogate, which Narrow ensures.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

Utf8Sequence FirstUtf8Sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    if (text.empty()) return {0, 0};
    const std::uint8_t lead = byte(0);
    // A zero byte is a valid sequence with code point 0, so callers must test the length, not the
    // code point, for failure.
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    char32_t codePoint = 0;
    std::uint8_t low = 0x80;  // the range of the second byte, narrower after some leads
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {0, 0};
    }
    // The size test comes first, so no byte past a truncated sequence is read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return {length, codePoint};
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = FirstUtf8Sequence(text).length;
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::wstring Widen(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Sequence sequence = FirstUtf8Sequence(utf8);
        const char32_t c = sequence.length == 0 ? kReplacement : sequence.codePoint;
        // A malformed byte is skipped alone, so a text ending in the cut sequence E2 82 gives two
        // replacement characters.
        utf8.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
        if (c < 0x10000) {
            wide += static_cast<wchar_t>(c);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction; its upper bits 0x3D give D83D and its
            // lower ten bits 0x200 give DE00.
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    std::string narrow;
    narrow.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // The mask keeps the low 16 bits where wchar_t is wider or signed.
        const auto unit = static_cast<char32_t>(utf16[i]) & 0xFFFF;
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size()) {
            const auto next = static_cast<char32_t>(utf16[i + 1]) & 0xFFFF;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                c = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                // The low surrogate has been used up, so the loop must not meet it again as an
                // unpaired one.
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;  // a surrogate without its pair
        AppendUtf8(narrow, c);
    }
    return narrow;
}

}  // namespace quarvel
