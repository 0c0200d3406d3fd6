#pragma once

#include <windows.h>

namespace quarvel {

// The system's message font at a window's DPI, `pixels` high (its cell, less the internal
// leading); the caller deletes it.
HFONT MakeWindowFont(UINT dpi, int pixels);

// The same at the size the system itself gives it at that DPI.
HFONT MakeWindowFont(UINT dpi);

// The size `text` takes in `font` on `window`'s screen, as a static control draws it: one line's
// height for each of its lines (lines longer than `wrapWidth`, when it is given, broken between
// words), and the widest line's width; an "&" marks an access key.
SIZE TextSize(HWND window, HFONT font, const wchar_t* text, int wrapWidth = 0);

// Whether a control's text fits it in its font: a button's and a check box's as the button
// measures itself (box included), any other's as its font measures the text.
bool TextFitsControl(HWND control);

}  // namespace quarvel
