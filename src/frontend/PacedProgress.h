#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "export/ProgressSink.h"
#include "frontend/ProgressDisplay.h"
#include "frontend/RedrawPacer.h"

namespace quarvel {

// The conversion's progress as every front end's bar takes it: each new maximum, the first
// value after it, then at most RedrawPacer's pace, and the value that fills the bar always. A
// tag of a million lightmaps costs a bar (a window's, or the page's across its worker) no more
// drawing than a small one.
class PacedProgress final : public ProgressSink {
public:
    using Now = std::function<RedrawPacer::Clock::time_point()>;
    explicit PacedProgress(ProgressDisplay& display, Now now = RedrawPacer::Clock::now)
        : display_(display), now_(std::move(now)) {}

    void SetMaximum(std::int32_t count) override {
        maximum_ = count;
        pacer_.Restart();
        display_.SetMaximum(count);
    }
    void SetValue(std::int32_t value) override {
        if (value < maximum_ && !pacer_.Due(now_())) return;
        display_.SetValue(value);
    }

private:
    ProgressDisplay& display_;
    Now now_;
    std::int32_t maximum_ = 0;
    RedrawPacer pacer_;
};

}  // namespace quarvel
