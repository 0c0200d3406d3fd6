/*
 * Maps a key to one call on the page model, which clamps zoom and pan itself.
 */
#include "frontend/UvKeys.h"

namespace quarvel {

void PressUvKey(UvPageModel& pages, frontend::UvKey key) {
    using frontend::UvKey;
    constexpr double step = frontend::kUvKeyPanStep;
    switch (key) {
        case UvKey::zoomIn:
        case UvKey::zoomOut:
            pages.ZoomAt(0.5, 0.5, key == UvKey::zoomIn ? 1 : -1);
            break;
        case UvKey::wholePage:
            pages.ShowWholePage();
            break;
        // A positive step moves the page right, as a drag would, which brings the part further
        // left into view.
        case UvKey::left:
            pages.PanBy(step, 0);
            break;
        case UvKey::right:
            pages.PanBy(-step, 0);
            break;
        case UvKey::up:
            pages.PanBy(0, step);
            break;
        case UvKey::down:
            pages.PanBy(0, -step);
            break;
    }
}

}  // namespace quarvel
