#pragma once

#include <windows.h>

#include <string>

namespace quarvel {

// A text for a static control or the clipboard: its lines ended by "\r\n".
std::wstring ControlText(const std::string& text);

// Puts the text on the clipboard as Unicode text; false when the clipboard would not take it.
bool CopyToClipboard(HWND owner, const std::wstring& text);

}  // namespace quarvel
