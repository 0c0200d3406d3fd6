#pragma once

#include <windows.h>

#include <cstdint>

#include "export/ObjText.h"

namespace quarvel {

// ProgressBar1 as the commands' ProgressSink: each report goes to the bar at once and is
// painted then, since a command does not give the message loop a turn until it ends.
class BarProgress final : public ProgressSink {
public:
    void Attach(HWND bar) { bar_ = bar; }
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    HWND bar_ = nullptr;
};

}  // namespace quarvel
