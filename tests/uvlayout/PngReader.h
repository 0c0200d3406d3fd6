#pragma once

#include <string>

#include "uvlayout/UvLayout.h"

namespace quarvel::testing {

// Decodes PNG bytes to RGBA; an image of size 0 when they are no PNG.
RgbaImage DecodePng(const std::string& bytes);

// The zlib stream of a PNG's IDAT chunks, as it stands; empty when they are no PNG.
std::string ZlibStream(const std::string& png);
// The bytes a zlib stream inflates to (its check value is not read); empty when it is none.
std::string Inflate(const std::string& stream);

}  // namespace quarvel::testing
