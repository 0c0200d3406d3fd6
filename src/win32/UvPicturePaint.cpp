/*
 * Converts RGBA pixels to the byte order GDI takes and stretches the shown part of a picture into
 * a centred rectangle. The converted bytes carry no size of their own, so PaintPicture needs the
 * same picture they were made from. UvLayoutWindow converts only when the picture changes and
 * reuses the bytes for each paint.
 */
#include "win32/UvPicturePaint.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

std::vector<std::uint8_t> DibPixels(const RgbaImage& picture) {
    std::vector<std::uint8_t> pixels(picture.pixels.size());
    // Red and blue change places; a trailing group of fewer than four bytes would stay zero.
    for (std::size_t at = 0; at + 3 < picture.pixels.size(); at += 4) {
        pixels[at + 0] = picture.pixels[at + 2];
        pixels[at + 1] = picture.pixels[at + 1];
        pixels[at + 2] = picture.pixels[at + 0];
        pixels[at + 3] = 0;
    }
    return pixels;
}

RECT FitInside(const RECT& area, int width, int height) {
    const std::int64_t areaWidth = std::max<std::int64_t>(0, area.right - area.left);
    const std::int64_t areaHeight = std::max<std::int64_t>(0, area.bottom - area.top);
    // An empty rectangle at the area's corner, before the divisions below could meet a zero.
    if (width <= 0 || height <= 0) return RECT{area.left, area.top, area.left, area.top};
    std::int64_t fitWidth = areaWidth;
    // Full width is tried first: a 1 by 1 picture in a 300 by 200 area gives height 300, too much,
    // so it becomes 200 by 200, 50 in from the left.
    std::int64_t fitHeight = areaWidth * height / width;
    if (fitHeight > areaHeight) {
        fitHeight = areaHeight;
        fitWidth = areaHeight * width / height;
    }
    const auto left = static_cast<LONG>(area.left + (areaWidth - fitWidth) / 2);
    const auto top = static_cast<LONG>(area.top + (areaHeight - fitHeight) / 2);
    return RECT{left, top, left + static_cast<LONG>(fitWidth), top + static_cast<LONG>(fitHeight)};
}

void PaintPicture(HDC dc, const RECT& area, const RgbaImage& picture,
                  const std::vector<std::uint8_t>& dibPixels, const UvShownPart& shown,
                  double zoom) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const RECT target = FitInside(area, picture.width, picture.height);
    // StretchDIBits counts a source rectangle's rows from the bottom of the picture even when
    // its rows are stored from the top, so the row given is that of the part's bottom edge.
    const frontend::PictureRect source =
        frontend::ShownSourceRect(shown, picture.width, picture.height);
    const int sourceLeft = static_cast<int>(std::lround(source.left));
    // With height 1024, a part at top 0 and 256 high starts at row 768.
    const int sourceTop =
        static_cast<int>(std::lround(picture.height - source.top - source.height));
    // At least one pixel, however small the shown part gets.
    const int sourceSide = std::max(1, static_cast<int>(std::lround(source.width)));
    SetStretchBltMode(dc, frontend::SmoothsPicture(zoom) ? HALFTONE : COLORONCOLOR);
    // HALFTONE needs the brush origin set again after the mode is chosen.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, sourceLeft, sourceTop, sourceSide, sourceSide,
                  dibPixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace quarvel
