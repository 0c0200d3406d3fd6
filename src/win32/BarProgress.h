#pragma once

#include <windows.h>

#include <cstdint>

#include "export/ObjText.h"
#include "frontend/RedrawPacer.h"

namespace quarvel {

// ProgressBar1 as the commands' ProgressSink. A report goes to the bar and is painted at once
// (a command gives the message loop no turn until it ends), but at most RedrawPacer's 60
// times a second, whatever the lightmap count; the report that fills the bar always.
class BarProgress final : public ProgressSink {
public:
    void Attach(HWND bar) { bar_ = bar; }
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    HWND bar_ = nullptr;
    std::int32_t maximum_ = 0;
    RedrawPacer pacer_;
};

}  // namespace quarvel
