#pragma once

#include <windows.h>

#include <cstdint>

#include "frontend/ProgressDisplay.h"

namespace quarvel {

// ProgressBar1 as the commands' ProgressDisplay. A report goes to the bar and is painted at once
// (a command gives the message loop no turn until it ends); the commands pace the reports.
class BarProgress final : public ProgressDisplay {
public:
    void Attach(HWND bar) { bar_ = bar; }
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    HWND bar_ = nullptr;
};

}  // namespace quarvel
