#pragma once

// Short lines of text drawn into a picture, such as a legend or a note. Capital
// letters, digits and a few signs in a 5 x 7 grid; small letters are drawn as capitals and
// other characters as a blank.

#include <array>
#include <cstdint>
#include <string_view>

#include "image/Image.h"

namespace quarvel::image {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The width of the text at `scale` pixels a glyph pixel.
int TextWidth(std::string_view text, int scale);

// Draws the text with its top left at (x, y), clipped to the picture.
void DrawText(IndexedImage& picture, int x, int y, std::string_view text, int scale,
              std::uint8_t colour);

}  // namespace quarvel::image
