#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"

namespace quarvel {

// The picture's pixels as a top-down 32-bit DIB wants them: blue, green, red, then a byte
// that GDI ignores.
std::vector<std::uint8_t> DibPixels(const RgbaImage& picture);

// The largest rectangle of the picture's proportions inside `area`, centred in it.
RECT FitInside(const RECT& area, int width, int height);

// Draws the shown part of a page's picture (its pixels as DibPixels made them) as large as
// `area` allows, smoothed below 2x as every front end draws it.
void PaintPicture(HDC dc, const RECT& area, const RgbaImage& picture,
                  const std::vector<std::uint8_t>& dibPixels, const UvShownPart& shown,
                  double zoom);

}  // namespace quarvel
