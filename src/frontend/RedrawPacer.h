#pragma once

#include <chrono>

namespace quarvel {

// When a display that follows a stream of reports is drawn: at most kRedrawsPerSecond times a
// second, however many reports come, so that a tag of a million lightmaps costs no more drawing
// than a small one. The last report is drawn by the caller's own rule (the bar when it is
// full).
class RedrawPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRedrawsPerSecond = 60;
    static constexpr Clock::duration kInterval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kRedrawsPerSecond;

    // True for the first report after Restart, then once kInterval has passed since the last
    // true; a clock that goes back counts as no time passed.
    bool Due(Clock::time_point now) {
        if (drawn_ && now - last_ < kInterval) return false;
        drawn_ = true;
        last_ = now;
        return true;
    }
    void Restart() { drawn_ = false; }

private:
    bool drawn_ = false;
    Clock::time_point last_{};
};

}  // namespace quarvel
