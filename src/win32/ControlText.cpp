/*
 * Turns program text into the wide form that Windows controls expect, so that "a\nb" becomes
 * "a\r\nb", and hands such text to the clipboard in a movable global memory block.
 */
#include "win32/ControlText.h"

#include <cstring>

#include "platform/WideText.h"

namespace quarvel {

std::wstring ControlText(const std::string& text) {
    std::wstring lines;
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

bool CopyToClipboard(HWND owner, const std::wstring& text) {
    if (text.empty() || !OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool taken = false;
    // CF_UNICODETEXT data ends with a NUL, so it is counted in: two characters take (2 + 1) * 2 =
    // 6 bytes.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes); memory != nullptr) {
        if (void* at = GlobalLock(memory); at != nullptr) {
            std::memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it has taken it.
            taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!taken) GlobalFree(memory);
    }
    CloseClipboard();
    return taken;
}

}  // namespace quarvel
