// The front-end table's rules: access keys, how the UV picture is drawn, each control's look,
// and the JSON the page is made from.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/FrontEndTable.h"

namespace quarvel::frontend {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(FrontEndTable, AccessKeysAndTheirMarks) {
    const struct {
        const char* text;
        char key;
        const char* shown;
    } cases[] = {
        {"&File", 'f', "File"},
        {"E&xit", 'x', "Exit"},
        {"&UV Layout...", 'u', "UV Layout..."},
        {"Copy", '\0', "Copy"},
        {"R&&D &notes", 'n', "R&D notes"},
        {"Ends in &", '\0', "Ends in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AccessKey(c.text), c.key);
        EXPECT_EQ(WithoutAccessMark(c.text), c.shown);
    }
}

TEST(FrontEndTable, MenusHoldTheirItemsWithDistinctKeys) {
    for (const Menu& menu : kMenus) {
        SCOPED_TRACE(menu.name);
        std::string keys;
        int items = 0;
        for (const MenuItem& item : kMenuItems) {
            if (std::strcmp(item.menu, menu.name) != 0) continue;
            ++items;
            EXPECT_NE(AccessKey(item.text), '\0') << item.name;
            EXPECT_EQ(keys.find(AccessKey(item.text)), std::string::npos) << item.name;
            keys += AccessKey(item.text);
        }
        EXPECT_GT(items, 0);
    }
    // Every item belongs to a menu of the bar.
    for (const MenuItem& item : kMenuItems) {
        bool found = false;
        for (const Menu& menu : kMenus) found = found || std::strcmp(item.menu, menu.name) == 0;
        EXPECT_TRUE(found) << item.name;
    }
}

TEST(FrontEndTable, PictureIsSmoothedBelowTwiceItsSize) {
    const struct {
        double zoom;
        bool smoothed;
    } cases[] = {{1, true}, {1.25, true}, {1.999, true}, {2, false}, {3.05, false}, {64, false}};
    for (const auto& c : cases) EXPECT_EQ(SmoothsPicture(c.zoom), c.smoothed) << c.zoom;
}

// The shown part's pixels, rows counted from the top of the picture: v = 1 is row 0.
TEST(FrontEndTable, ShownPartsSourceRectangle) {
    const struct {
        UvShownPart shown;
        int width, height;
        PictureRect expected;
    } cases[] = {
        {{0, 0, 1}, 1024, 1024, {0, 0, 1024, 1024}},
        {{0.25, 0.5, 0.25}, 1024, 512, {256, 128, 256, 128}},
        {{0, 0, 0.5}, 256, 256, {0, 128, 128, 128}},      // the bottom left quarter
        {{0.5, 0.5, 0.5}, 256, 256, {128, 0, 128, 128}},  // the top right quarter
    };
    for (const auto& c : cases) {
        const PictureRect got = ShownSourceRect(c.shown, c.width, c.height);
        EXPECT_DOUBLE_EQ(got.left, c.expected.left);
        EXPECT_DOUBLE_EQ(got.top, c.expected.top);
        EXPECT_DOUBLE_EQ(got.width, c.expected.width);
        EXPECT_DOUBLE_EQ(got.height, c.expected.height);
    }
}

TEST(FrontEndTable, LooksOfTheDesignsControls) {
    // The panel's texts are light blue on black, the list white on navy, the button grey.
    EXPECT_EQ(design::HexColour(*LookOf(design::kLabel1).text), "#8080FF");
    EXPECT_EQ(design::HexColour(*LookOf(design::kCheck1).background), "#000000");
    EXPECT_EQ(design::HexColour(*LookOf(design::kList1).background), "#000080");
    EXPECT_EQ(design::HexColour(*LookOf(design::kCommand1).background), "#C0C0C0");
    EXPECT_EQ(LookOf(design::kCommand1).text, nullptr);
    // Four texts must fit: the label, the button and the two check boxes.
    for (const design::Control& control : design::kControls) {
        const bool mustFit =
            control.name == std::string("Label1") || control.name == std::string("Command1") ||
            control.name == std::string("Check1") || control.name == std::string("Check2");
        EXPECT_EQ(LookOf(control).textMustFit, mustFit) << control.name;
    }
    // A control without a look has the system's colours.
    EXPECT_EQ(LookOf(design::kProgressBar1).background, nullptr);
    EXPECT_EQ(LookOf(design::kImage1).text, nullptr);
}

TEST(FrontEndTable, JsonForThePage) {
    const std::string json = FrontEndJson();
    EXPECT_THAT(json, HasSubstr(R"({"name": "mnuFile", "text": "File", "key": "f", "keyAt": 0)"));
    EXPECT_THAT(json, HasSubstr(R"({"name": "mnuViewUvLayout", "text": "UV Layout...")"));
    EXPECT_THAT(json, HasSubstr(R"({"name": "mnuViewLevel3d", "text": "Level 3D...")"));
    // The page has no Exit: its browser closes it.
    EXPECT_THAT(json, Not(HasSubstr("mnuFileExit")));
    EXPECT_THAT(json, HasSubstr(R"("uvLayers": [{"name": "chkFill", "text": "Fill")"));
    EXPECT_THAT(json, HasSubstr(R"("uvCopy": {"name": "cmdCopyFigures", "text": "Copy figures")"));
    EXPECT_THAT(json, HasSubstr(R"({"name": "Command1", "text": null, "background": "#C0C0C0",)"
                                R"( "textMustFit": true})"));
    EXPECT_THAT(json, HasSubstr(R"("uvTitle": "UV Layout")"));
}

}  // namespace
}  // namespace quarvel::frontend
