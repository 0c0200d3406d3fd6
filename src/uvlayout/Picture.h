#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "uvlayout/PageState.h"
#include "uvlayout/PictureLines.h"
#include "uvlayout/PictureRings.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel::uvlayout {

// What drawing one picture after another keeps for the next.
struct PictureBuffers {
    std::vector<std::uint8_t> fill;   // each texel's fill, when it varies
    std::vector<std::uint8_t> marks;  // each texel's marks for the rings
    std::vector<char> covers;         // each triangle's: whether it covers a texel centre
    std::vector<PixelPoint> exits;    // where edges leave the page
};

// Where a picture's parts lie: the page (size x size) with its frame around it, and the
// legend strip below, which may be wider than the page.
struct PictureLayout {
    int scale = 1;  // of the legend's text and the rings' strokes
    int frame = 0;  // the frame's width outside the page
    int pageLeft = 0, pageTop = 0;
    int legendTop = 0;  // the picture's height without a legend
    int width = 0, height = 0;
};
PictureLayout LayoutOf(int size, const UvPictureView& view, const std::vector<Ring>& rings);

// The checked page as a picture, top row first, as the view asks for it; its pixels on up to
// `threads` threads. The picture's pixel buffer is reused.
void DrawPicture(const PageState& page, const UvPictureView& view, int threads,
                 IndexedImage& picture, PictureBuffers& buffers);
IndexedImage Picture(const PageState& page, const UvPictureView& view, int threads = 1);

// What the rings mark, a byte a texel (page row 0 first): the texels the view shows overlapping
// or bleeding, and the edges of triangles whose areas overlap where no overlapped texel of
// theirs shows it.
std::vector<std::uint8_t> RingMarks(const PageState& page, const UvPictureView& view);

// A page with nothing on it looks the same whatever its figures: such a page's picture is the
// blank page of its size (the rows above the legend), then its legend strip.
bool IsBlank(const PageState& page);
void DrawBlankPage(int size, const UvPictureView& view, IndexedImage& picture);
void DrawLegendStrip(const PageState& page, const UvPictureView& view, IndexedImage& picture);

}  // namespace quarvel::uvlayout
