#pragma once

#include <windows.h>

namespace quarvel {

// The system's message font at a window's DPI, `pixels` high (its cell, less the internal
// leading); the caller deletes it.
HFONT MakeWindowFont(UINT dpi, int pixels);

// The same at the size the system itself gives it at that DPI.
HFONT MakeWindowFont(UINT dpi);

}  // namespace quarvel
