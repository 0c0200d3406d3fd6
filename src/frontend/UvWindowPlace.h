#pragma once

#include "frontend/UvPageModel.h"

// Where the UV layout window opens and what its keys do, the same for every window.
namespace quarvel {

// A rectangle of the screen in one front end's pixels: left and top, width and height.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// The UV window's size in pixels at 96 DPI when the screen has room for it, the least it may
// be made, and the gap between it and the main window.
inline constexpr int kUvWindowWidth = 560;
inline constexpr int kUvWindowHeight = 760;
inline constexpr int kUvWindowLeastWidth = 320;
inline constexpr int kUvWindowLeastHeight = 360;
inline constexpr int kUvWindowGap = 8;

// The UV window's frame, of the wanted size, put beside the main window's frame on the side
// with more room, top edges level, inside the work area (the screen without its panels).
// Narrowed to the room beside, down to leastWidth; where
// not even that fits, it covers the main window as little as the work area allows. Never larger
// than the work area.
ScreenRect UvWindowPlace(const ScreenRect& main, const ScreenRect& work, int wantedWidth,
                         int wantedHeight, int leastWidth, int gap);

// The keys of the picture: a notch of zoom in or out at the centre, the whole page again, or a
// tenth of the shown part's side of pan, the page moving as under a drag the other way.
enum class UvKey { zoomIn, zoomOut, wholePage, left, right, up, down };
void PressUvKey(UvPageModel& pages, UvKey key);

}  // namespace quarvel
