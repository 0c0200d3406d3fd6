#pragma once

#include "uvlayout/PageState.h"
#include "uvlayout/RgbaImage.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel::uvlayout {

// The checked page as a picture, top row first, as the view asks for it; its pixels on up to
// `threads` threads.
RgbaImage Picture(const PageState& page, const UvPictureView& view, int threads = 1);

// The height of the legend strip below a page of this size.
int LegendHeight(int size);

}  // namespace quarvel::uvlayout
