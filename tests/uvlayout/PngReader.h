#pragma once

#include <string>

#include "uvlayout/UvLayout.h"

namespace quarvel::testing {

// Decodes PNG bytes to RGBA; an image of size 0 when they are no PNG.
RgbaImage DecodePng(const std::string& bytes);

}  // namespace quarvel::testing
