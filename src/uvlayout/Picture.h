#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "uvlayout/PageState.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel::uvlayout {

struct PixelPoint {
    std::int64_t x, y;  // page texels, row 0 at the bottom
};

// What drawing one picture after another keeps for the next.
struct PictureBuffers {
    std::vector<std::uint8_t> fill;  // each texel's fill, when it varies
    std::vector<PixelPoint> exits;   // where edges leave the page
};

// The colours every picture's pixels name.
std::vector<Rgba> PicturePalette();

// The checked page as a picture, top row first, as the view asks for it; its pixels on up to
// `threads` threads. The picture's pixel buffer is reused.
void DrawPicture(const PageState& page, const UvPictureView& view, int threads,
                 IndexedImage& picture, PictureBuffers& buffers);
IndexedImage Picture(const PageState& page, const UvPictureView& view, int threads = 1);

// A page with nothing on it looks the same whatever its figures: such a page's picture is its
// blank page of that size, then its legend strip (from row `top` of the picture down).
bool IsBlank(const PageState& page);
void DrawBlankPage(int size, IndexedImage& picture);
void DrawLegendStrip(const PageState& page, int top, IndexedImage& picture);

// The height of the legend strip below a page of this size.
int LegendHeight(int size);

}  // namespace quarvel::uvlayout
