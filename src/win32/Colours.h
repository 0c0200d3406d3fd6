#pragma once

#include <windows.h>

namespace quarvel {

// The window's colours.
inline constexpr COLORREF kPanelBlack = RGB(0, 0, 0);
inline constexpr COLORREF kLightBlue = RGB(128, 128, 255);
inline constexpr COLORREF kListNavy = RGB(0, 0, 128);
inline constexpr COLORREF kListWhite = RGB(255, 255, 255);

}  // namespace quarvel
