#pragma once

#include "frontend/UvPageModel.h"

namespace quarvel {

// The UV layout window. It draws what the pages hold and calls pages.Close() when the user
// closes it.
class UvLayoutPresenter {
public:
    virtual ~UvLayoutPresenter() = default;
    // Shows the window for these pages, or brings it to the front.
    virtual void ShowUvLayout(UvPageModel& pages) = 0;
    // The open window's pages changed (it follows a tag opened since): draws them again.
    virtual void RedrawUvLayout(UvPageModel& pages) = 0;
};

}  // namespace quarvel
