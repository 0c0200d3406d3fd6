// Where the UV layout window opens beside the main window, in a work area of 1600 x 1000.

#include <gtest/gtest.h>

#include "frontend/FrontEndTable.h"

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

}  // namespace
}  // namespace quarvel::frontend
