#pragma once

#include <string>
#include <string_view>

namespace quarvel {

// Quarvel keeps every text and path in UTF-8; the Win32 API takes UTF-16. Bytes that are not
// UTF-8 become U+FFFD, and unpaired surrogates do the same on the way back, so a conversion
// never fails and never drops the rest of a text.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace quarvel
