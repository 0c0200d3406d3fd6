// The window's design table against the design as it was drawn, in twips at 15 a pixel, and
// the two texts scripts and pages read it from.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "design/Design.h"

namespace quarvel::design {
namespace {

using ::testing::HasSubstr;

constexpr int kTwipsPerPixel = 15;

TEST(Design, ClientAreaIsTheDrawnOne) {
    EXPECT_EQ(kClientWidth * kTwipsPerPixel, 3585);
    EXPECT_EQ(kClientHeight * kTwipsPerPixel, 5655);
}

TEST(Design, EveryControlLiesWhereItWasDrawn) {
    struct Drawn {
        const char* name;
        const char* parent;
        int left, top, width, height;  // twips
        const char* text;
    };
    // In the order the windows make them: beneath first, then the panel's in focus order.
    const Drawn drawn[] = {
        {"Image1", "", 0, 0, 3600, 5700, ""},
        {"Frame1", "", 0, 2400, 3615, 2895, ""},
        {"Check2", "Frame1", 120, 2280, 2175, 255, "Export Texture Coords"},
        {"Check1", "Frame1", 120, 2520, 1935, 255, "Export Normals"},
        {"ProgressBar1", "Frame1", 1320, 1920, 2175, 255, ""},
        {"List1", "Frame1", 120, 240, 3375, 1620, ""},
        {"Command1", "Frame1", 120, 1920, 1095, 255, "Convert!"},
        {"Label1", "Frame1", 120, 0, 1575, 255, "Material List"},
    };
    ASSERT_EQ(std::size(kControls), std::size(drawn));
    for (std::size_t at = 0; at < std::size(drawn); ++at) {
        const Control& control = kControls[at];
        const Drawn& expected = drawn[at];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(control.name, expected.name);
        EXPECT_STREQ(control.parent, expected.parent);
        EXPECT_EQ(control.left * kTwipsPerPixel, expected.left);
        EXPECT_EQ(control.top * kTwipsPerPixel, expected.top);
        EXPECT_EQ(control.width * kTwipsPerPixel, expected.width);
        EXPECT_EQ(control.height * kTwipsPerPixel, expected.height);
        EXPECT_STREQ(control.text, expected.text);
    }
}

TEST(Design, ColoursAndFontRange) {
    EXPECT_EQ(HexColour(kPanelBlack), "#000000");
    EXPECT_EQ(HexColour(kLightBlue), "#8080FF");
    EXPECT_EQ(HexColour(kListNavy), "#000080");
    EXPECT_EQ(HexColour(kListWhite), "#FFFFFF");
    EXPECT_EQ(HexColour(kButtonGrey), "#C0C0C0");
    EXPECT_EQ(kFontRange.largestPoints, 8.0);
    EXPECT_EQ(kFontRange.smallestPoints, 6.0);
    EXPECT_EQ(kFontRange.stepPoints, 0.5);
}

// The shell form places the panel's controls in the client area too, where a script clicks.
TEST(Design, ShellAssignmentsGiveClientAreaPlaces) {
    const std::string shell = DesignShell();
    for (const char* line :
         {"client_width=239\n", "client_height=377\n", "List1_left=8\n", "List1_top=16\n",
          "List1_x=8\n", "List1_y=176\n", "Command1_x=8\n", "Command1_y=288\n",
          "Command1_width=73\n", "Frame1_y=160\n", "Image1_width=240\n",
          "colour_list_navy='#000080'\n", "colour_panel_black='#000000'\n",
          "font_largest_points=8\n", "font_smallest_points=6\n", "font_step_points=0.5\n"}) {
        EXPECT_THAT(shell, HasSubstr(line));
    }
}

TEST(Design, JsonHoldsTheWholeTable) {
    const std::string json = DesignJson();
    EXPECT_THAT(json, HasSubstr("\"clientWidth\": 239, \"clientHeight\": 377"));
    EXPECT_THAT(json, HasSubstr("{\"name\": \"Check2\", \"parent\": \"Frame1\", \"left\": 8, "
                                "\"top\": 152, \"width\": 145, \"height\": 17, "
                                "\"text\": \"Export Texture Coords\"}"));
    EXPECT_THAT(json, HasSubstr("\"lightBlue\": \"#8080FF\""));
    EXPECT_THAT(json, HasSubstr("\"font\": {\"largestPoints\": 8, \"smallestPoints\": 6, "
                                "\"stepPoints\": 0.5}"));
}

// JSON takes no raw line break, quote or backslash within a string (the page reads these).
TEST(Design, JsonStringEscapesWhatJsonCannotHoldAsItIs) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"two\nlines\n", "\"two\\nlines\\n\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace quarvel::design
