/*
 * Converts text between UTF-8 and UTF-16 with two calls each way, the first measuring the result
 * and the second filling a string of exactly that size.
 */
#include "win32/WideText.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace quarvel {
namespace {

// The Win32 calls count in int; a size cast from beyond INT_MAX could become -1, which they read
// as null-terminated.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long");
    return static_cast<int>(size);
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    // The converter rejects a length of 0, so empty text returns before it.
    if (utf8.empty()) return {};
    const int length = CheckedLength(utf8.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = CheckedLength(utf16.size());
    const int narrowLength =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), narrowLength, nullptr,
                        nullptr);
    return narrow;
}

}  // namespace quarvel
