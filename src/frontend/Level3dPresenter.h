#pragma once

#include "frontend/LevelViewModel.h"

namespace quarvel {

// The level's 3D window. It draws what the view holds and calls view.Close() when the user
// closes it.
class Level3dPresenter {
public:
    virtual ~Level3dPresenter() = default;
    // Shows the window for this view, or brings it to the front.
    virtual void ShowLevel3d(LevelViewModel& view) = 0;
    // The open window's view changed (another tag, a link from the UV window): draws again.
    virtual void RedrawLevel3d(LevelViewModel& view) = 0;
};

}  // namespace quarvel
