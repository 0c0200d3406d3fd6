// The Win32-only glue of quarvel.exe that needs no display, run under Wine: texts across the
// UTF-16 boundary (the conversion itself is tested with the platform room), the dialogs' filter
// strings and the UV picture's pixels. The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WideText.h"
#include "win32/ControlText.h"
#include "win32/Prompts.h"
#include "win32/UvPicturePaint.h"

namespace quarvel {
namespace {

using namespace std::string_literals;

TEST(FilterText, PairsEndInNulAndTheListInTwo) {
    struct Case {
        FileFilter filter;
        std::wstring expected;
    };
    const Case cases[] = {
        {{"Structure BSP Tags (*.scenario_structure_bsp)", "*.scenario_structure_bsp"},
         L"Structure BSP Tags (*.scenario_structure_bsp)\0*.scenario_structure_bsp\0\0"s},
        {{"Wavefront Object (*.obj*)", "*.obj*"}, L"Wavefront Object (*.obj*)\0*.obj*\0\0"s},
        {{"Karten \xC3\xBC", "*.tag"}, L"Karten \u00FC\0*.tag\0\0"s},
        // A NUL inside a text would end the filter early: the text stops there.
        {{"Tags\0hidden"s, "*.tag"}, L"Tags\0*.tag\0\0"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterText(c.filter), c.expected) << c.filter.description;
    }
}

TEST(ControlText, EndsEveryLineWithCarriageReturnAndLineFeed) {
    EXPECT_EQ(ControlText("Materials: 2\nVertices: 3"), L"Materials: 2\r\nVertices: 3");
    EXPECT_EQ(ControlText("h\xC3\xA4ll"), L"h\u00E4ll");
    EXPECT_EQ(ControlText(""), L"");
}

TEST(DibPixels, SwapsRedAndBlueOfEveryPixel) {
    RgbaImage picture{2, 1, {10, 20, 30, 255, 200, 100, 50, 128}};
    EXPECT_EQ(DibPixels(picture), (std::vector<std::uint8_t>{30, 20, 10, 0, 50, 100, 200, 0}));
}

TEST(FitInside, KeepsTheProportionsAndCentres) {
    struct Case {
        RECT area;
        int width, height;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 300, 100}, 1024, 1024, {100, 0, 200, 100}},     // wide area: full height
        {{10, 20, 110, 420}, 1024, 1024, {10, 170, 110, 270}},  // tall area: full width
        {{0, 0, 64, 64}, 16, 16, {0, 0, 64, 64}},               // scaled up
        {{0, 0, 200, 200}, 200, 100, {0, 50, 200, 150}},        // a wide picture
        {{5, 5, 5, 5}, 1024, 1024, {5, 5, 5, 5}},               // no room at all
        {{0, 0, 100, 100}, 0, 0, {0, 0, 0, 0}},                 // no picture
    };
    for (const Case& c : cases) {
        const RECT fit = FitInside(c.area, c.width, c.height);
        EXPECT_EQ(fit.left, c.expected.left);
        EXPECT_EQ(fit.top, c.expected.top);
        EXPECT_EQ(fit.right, c.expected.right);
        EXPECT_EQ(fit.bottom, c.expected.bottom);
    }
}

}  // namespace
}  // namespace quarvel
