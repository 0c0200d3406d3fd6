#pragma once

// The legend strip below a UV picture: the page's name and size, its figures with their units
// and the padding that bleeding depends on, a key to the colours, and the rings' culprits.

#include <vector>

#include "image/Image.h"
#include "uvlayout/PageState.h"
#include "uvlayout/PictureRings.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel::uvlayout {

// The legend's text scale at a page size, and the width it needs whatever the page's size, so
// that it reads the same below a page of 16 texels as below one of 8192.
int LegendScale(int size);
int LegendWidth(int size);
// Its height with the rings named in it.
int LegendHeight(int size, const std::vector<Ring>& rings);

// Draws the legend from row `top` of the picture down, over its whole width.
void DrawLegend(const PageState& page, const UvPictureView& view, const std::vector<Ring>& rings,
                int top, IndexedImage& picture);

}  // namespace quarvel::uvlayout
