#pragma once

// Short lines of text drawn into a picture: the legend strip and the page's notes. Capital
// letters, digits and a few signs in a 5 x 7 grid; small letters are drawn as capitals and
// other characters as a blank.

#include <array>
#include <cstdint>
#include <string_view>

#include "uvlayout/RgbaImage.h"

namespace quarvel::uvlayout {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The width of the text at `scale` pixels a glyph pixel.
int TextWidth(std::string_view text, int scale);

// Draws the text with its top left at (x, y), clipped to the picture.
void DrawText(RgbaImage& picture, int x, int y, std::string_view text, int scale,
              const std::array<std::uint8_t, 4>& colour);

}  // namespace quarvel::uvlayout
