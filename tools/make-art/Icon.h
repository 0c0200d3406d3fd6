#pragma once

#include <QImage>
#include <array>

// The program's icon: a lit pyramid seen from above, edged in light, on a dark blue tile.

// The sizes a desktop looks for, in pixels, smallest first.
constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

// The icon at `size` pixels square. 16 and 32 are drawn on their own pixel grids rather than
// scaled, so they stay clear; the larger sizes follow the 32-pixel drawing.
QImage drawIcon(int size);
