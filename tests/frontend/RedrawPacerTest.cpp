// The pace at which a display follows many reports, and the progress that every front end's
// bar takes at that pace.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frontend/PacedProgress.h"
#include "frontend/RedrawPacer.h"

namespace quarvel {
namespace {

using std::chrono::milliseconds;

TEST(RedrawPacer, DrawsAtMostSixtyTimesASecond) {
    RedrawPacer pacer;
    const RedrawPacer::Clock::time_point start{};
    // A report every millisecond for a second: the first, then one per interval.
    int drawn = 0;
    for (int at = 0; at < 1000; ++at) drawn += pacer.Due(start + milliseconds(at)) ? 1 : 0;
    EXPECT_GE(drawn, 55);
    EXPECT_LE(drawn, RedrawPacer::kRedrawsPerSecond);

    // A million reports in the same instant draw once.
    RedrawPacer burst;
    drawn = 0;
    for (int report = 0; report < 1'000'000; ++report) drawn += burst.Due(start) ? 1 : 0;
    EXPECT_EQ(drawn, 1);
}

TEST(RedrawPacer, RestartDrawsTheNextReportAndABackwardClockWaits) {
    RedrawPacer pacer;
    const RedrawPacer::Clock::time_point start =
        RedrawPacer::Clock::time_point{} + milliseconds(500);
    EXPECT_TRUE(pacer.Due(start));
    EXPECT_FALSE(pacer.Due(start + milliseconds(1)));
    EXPECT_FALSE(pacer.Due(start - milliseconds(100)));
    EXPECT_TRUE(pacer.Due(start + RedrawPacer::kInterval));
    pacer.Restart();
    EXPECT_TRUE(pacer.Due(start + RedrawPacer::kInterval + milliseconds(1)));
}

// What a bar is told: a maximum as (-1, count), a value as (value, 0).
class ToldBar final : public ProgressDisplay {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> told;
    void SetMaximum(std::int32_t count) override { told.emplace_back(-1, count); }
    void SetValue(std::int32_t value) override { told.emplace_back(value, 0); }
};

TEST(PacedProgress, TellsTheBarFirstAtItsPaceAndTheFullValue) {
    using Told = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const struct {
        const char* name;
        milliseconds step;  // the clock's advance between two reports
        Told told;
    } cases[] = {
        // Reports in one instant: the maximum, the first value and the one that fills the bar.
        {"a burst", milliseconds(0), {{-1, 5}, {1, 0}, {5, 0}}},
        // A report every 10 ms: every second one is due (60 a second is one per 16.7 ms).
        {"10 ms apart", milliseconds(10), {{-1, 5}, {1, 0}, {3, 0}, {5, 0}}},
        // Reports slower than the pace: every one.
        {"20 ms apart", milliseconds(20), {{-1, 5}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToldBar bar;
        RedrawPacer::Clock::time_point now{};
        PacedProgress progress(bar, [&now, &c] { return now += c.step; });
        progress.SetMaximum(5);
        for (std::int32_t value = 1; value <= 5; ++value) progress.SetValue(value);
        EXPECT_EQ(bar.told, c.told);
    }
}

// A second run starts afresh: its maximum and first value reach the bar at once.
TEST(PacedProgress, ANewMaximumTellsTheNextValue) {
    ToldBar bar;
    const RedrawPacer::Clock::time_point frozen{};
    PacedProgress progress(bar, [frozen] { return frozen; });
    progress.SetMaximum(3);
    progress.SetValue(1);
    progress.SetValue(2);
    progress.SetMaximum(2);
    progress.SetValue(1);
    progress.SetValue(2);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {-1, 3}, {1, 0}, {-1, 2}, {1, 0}, {2, 0}};
    EXPECT_EQ(bar.told, expected);
}

}  // namespace
}  // namespace quarvel
