/*
 * Sets the bar's range from 0 to count, or its position, then has UpdateWindow paint any pending
 * change before returning.
 */
#include "win32/BarProgress.h"

#include <commctrl.h>

namespace quarvel {

void BarProgress::SetMaximum(std::int32_t count) {
    SendMessageW(bar_, PBM_SETRANGE32, 0, count);
    UpdateWindow(bar_);
}

void BarProgress::SetValue(std::int32_t value) {
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    UpdateWindow(bar_);
}

}  // namespace quarvel
