#include "win32/BarProgress.h"

#include <commctrl.h>

namespace quarvel {

void BarProgress::SetMaximum(std::int32_t count) {
    SendMessageW(bar_, PBM_SETRANGE32, 0, count);
    maximum_ = count;
    pacer_.Restart();
    UpdateWindow(bar_);
}

// Even a position that is not painted costs the control a redraw of its own, so the bar
// takes positions only at the pace it is painted at; the last, full one always.
void BarProgress::SetValue(std::int32_t value) {
    if (value < maximum_ && !pacer_.Due(RedrawPacer::Clock::now())) return;
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    UpdateWindow(bar_);
}

}  // namespace quarvel
