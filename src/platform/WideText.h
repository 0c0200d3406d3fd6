#pragma once
// UTF-8, in which Quarvel keeps every text and path, and UTF-16, which the Win32 API takes.
// Plain C++, so the one rule for both directions holds and is tested on every system: a byte
// that is no part of a valid UTF-8 sequence (overlong forms and surrogates included) becomes
// U+FFFD, and so does an unpaired surrogate on the way back, so a conversion never fails and
// never drops the rest of a text. A path that must name a file exactly checks IsValidUtf8 first.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarvel {

// The length of the valid UTF-8 sequence at the start of `text` and the code point it
// encodes, or length 0 when the first byte begins none.
struct Utf8Sequence {
    std::size_t length;
    char32_t codePoint;
};
Utf8Sequence FirstUtf8Sequence(std::string_view text);

bool IsValidUtf8(std::string_view text);

// UTF-16 code units in a wstring (wchar_t is 16 bits on Windows, where they are used).
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace quarvel
