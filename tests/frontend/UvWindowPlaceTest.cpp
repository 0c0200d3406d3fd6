// Where the UV layout window opens beside the main window, in a work area of 1600 x 1000.

#include <gtest/gtest.h>

#include "design/FrontEndTable.h"

namespace quarvel::frontend {
namespace {

struct PlaceCase {
    const char* what;
    ScreenRect main;
    ScreenRect expected;
};

TEST(UvWindowPlace, BesideTheMainWindowInsideTheWorkArea) {
    const ScreenRect work{0, 40, 1600, 960};  // a panel of 40 pixels along the top
    const PlaceCase cases[] = {
        {"room on the right", {100, 100, 240, 400}, {348, 100, 560, 760}},
        {"more room on the left", {1200, 100, 240, 400}, {632, 100, 560, 760}},
        {"narrowed to the room beside", {420, 100, 700, 400}, {1128, 100, 472, 760}},
        {"kept above the work area's bottom", {100, 700, 240, 400}, {348, 240, 560, 760}},
        {"kept below the panel", {100, 0, 240, 400}, {348, 40, 560, 760}},
        {"no room beside: over the main window at the far edge",
         {300, 100, 1000, 400},
         {1040, 100, 560, 760}},
    };
    for (const PlaceCase& c : cases) {
        const ScreenRect at = UvWindowPlace(c.main, work, 560, 760, 400, 8);
        EXPECT_EQ(at.left, c.expected.left) << c.what;
        EXPECT_EQ(at.top, c.expected.top) << c.what;
        EXPECT_EQ(at.width, c.expected.width) << c.what;
        EXPECT_EQ(at.height, c.expected.height) << c.what;
    }
}

// A work area smaller than the wanted size (a screen of 1600 x 1000 at 2 times scaling): the
// window is never larger than the work area and lies inside it.
TEST(UvWindowPlace, NeverLargerThanTheWorkArea) {
    const ScreenRect work{0, 0, 800, 480};
    for (const int mainLeft : {0, 280, 560}) {
        const ScreenRect at = UvWindowPlace({mainLeft, 0, 240, 400}, work, 560, 760, 320, 8);
        EXPECT_LE(at.height, work.height);
        EXPECT_GE(at.left, work.left);
        EXPECT_LE(at.Right(), work.Right());
        EXPECT_GE(at.top, work.top);
        EXPECT_LE(at.Bottom(), work.Bottom());
    }
}

// Moved to a monitor of 144 DPI on a screen of 860 pixels, the proposed frame is kept inside the
// work area: cut where it is taller, moved where it runs off, left alone where it fits.
TEST(KeptInside, FitsTheWorkArea) {
    const ScreenRect work{0, 0, 1280, 820};
    const ScreenRect fit = KeptInside({100, 60, 780, 1040}, work);  // 520 x 693 at 144 DPI
    EXPECT_EQ(fit.left, 100);
    EXPECT_EQ(fit.top, 0);
    EXPECT_EQ(fit.Right(), 880);
    EXPECT_EQ(fit.Bottom(), 820);
    const ScreenRect offRight = KeptInside({1200, 10, 300, 300}, work);
    EXPECT_EQ(offRight.left, 980);
    EXPECT_EQ(offRight.Right(), 1280);
    EXPECT_EQ(offRight.top, 10);
    const ScreenRect onSecondMonitor = KeptInside({1300, 50, 100, 100}, {1280, 0, 1280, 1400});
    EXPECT_EQ(onSecondMonitor.left, 1300);
    EXPECT_EQ(onSecondMonitor.Bottom(), 150);
}

}  // namespace
}  // namespace quarvel::frontend
