#pragma once

#include "uvlayout/Page.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::uvlayout {

// The checked page as a size x size picture, top row first: the background, the covered
// texels, the overlapped ones in red, every triangle's edges and a frame.
RgbaImage Picture(const Page& page, int size);

}  // namespace quarvel::uvlayout
