// The pace at which a display follows many reports.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quarvel
