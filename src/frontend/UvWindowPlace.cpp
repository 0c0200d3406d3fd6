/*
 * Picks the side of the main window with more room, fits the frame there or falls back to the work
 * area's edge, and maps keys to page model calls.
 */
#include "frontend/UvWindowPlace.h"

#include <algorithm>

namespace quarvel {

ScreenRect UvWindowPlace(const ScreenRect& main, const ScreenRect& work, int wantedWidth,
                         int wantedHeight, int leastWidth, int gap) {
    const int roomRight = work.Right() - (main.Right() + gap);
    const int roomLeft = (main.left - gap) - work.left;
    const bool right = roomRight >= roomLeft;
    const int room = right ? roomRight : roomLeft;
    const int width = std::min(wantedWidth, work.width);
    const int height = std::min(wantedHeight, work.height);
    // The height is capped first, so the clamp's upper bound cannot fall above the work area's
    // top.
    ScreenRect place{0, std::clamp(main.top, work.top, work.Bottom() - height), width, height};
    // With a work area 1920 wide from 0, a main window from 100 to 1500 and a gap of 8, the right
    // has 412 pixels: a wanted 560 with a least of 320 becomes 412 wide at 1508.
    if (room >= std::min(width, leastWidth)) {
        place.width = std::min(width, room);
        place.left = right ? main.Right() + gap : main.left - gap - place.width;
    } else {
        place.left = right ? work.Right() - width : work.left;
    }
    return place;
}

void PressUvKey(UvPageModel& pages, UvKey key) {
    constexpr double kPanStep = 0.1;
    switch (key) {
        case UvKey::zoomIn:
        case UvKey::zoomOut:
            pages.ZoomAt(0.5, 0.5, key == UvKey::zoomIn ? 1 : -1);
            break;
        case UvKey::wholePage:
            pages.ShowWholePage();
            break;
        case UvKey::left:
            pages.PanBy(kPanStep, 0);
            break;
        case UvKey::right:
            pages.PanBy(-kPanStep, 0);
            break;
        case UvKey::up:
            pages.PanBy(0, kPanStep);
            break;
        case UvKey::down:
            pages.PanBy(0, -kPanStep);
            break;
    }
}

}  // namespace quarvel
