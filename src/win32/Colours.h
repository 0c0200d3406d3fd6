#pragma once

#include <windows.h>

#include "design/Design.h"

namespace quarvel {

// A colour of the design as GDI takes it.
constexpr COLORREF ColourRef(design::Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace quarvel
