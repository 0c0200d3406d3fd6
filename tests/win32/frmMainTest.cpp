// quarvel.exe's main window, made for real under Wine on a virtual display (hidden): the
// design's size, places, texts, colours, focus order, menus and first state, and a file
// dropped on it or named on the command line.
// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fixture/TagBuilder.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/Colours.h"
#include "win32/WindowFixture.h"
#include "win32/frmMain.h"

namespace quarvel {
namespace {

using testing::DroppedTag;
using testing::MainWindow;

// The client area is measured rather than the whole window, so the thickness of caption, menu bar
// and border does not enter the numbers. Scaled turns design pixels into the window's own by
// MulDiv, which rounds to the nearest: at 120 DPI, 10 design pixels are 12.5 and become 13.
TEST_F(MainWindow, HasTheDesignedClientAreaAndCannotBeResized) {
    RECT client{};
    GetClientRect(main_, &client);
    EXPECT_EQ(client.right - client.left, Scaled(design::kClientWidth));
    EXPECT_EQ(client.bottom - client.top, Scaled(design::kClientHeight));

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(main_, GWL_STYLE));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the masked style is compared
    // with the full value; a test for non-zero would pass on a bare border.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    wchar_t caption[32] = {};
    GetWindowTextW(main_, caption, 32);
    EXPECT_STREQ(caption, L"Quarvel");
}

TEST_F(MainWindow, PutsEveryControlWhereTheDesignDoes) {
    struct Place {
        int id;
        design::Control design;
    };
    const Place places[] = {
        {IDC_LABEL1, design::kLabel1},     {IDC_LIST1, design::kList1},
        {IDC_COMMAND1, design::kCommand1}, {IDC_PROGRESSBAR1, design::kProgressBar1},
        {IDC_CHECK2, design::kCheck2},     {IDC_CHECK1, design::kCheck1},
    };
    // GetWindowRect answers in screen coordinates, while the design places a control within its
    // parent. MapWindowPoints from the null window takes the RECT as two points and moves both
    // corners into the parent's client area.
    const auto placed = [](HWND control, HWND parent) {
        RECT at{};
        GetWindowRect(control, &at);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
        return at;
    };
    // Frame1 is a child of the main window and the controls are children of Frame1, so each is
    // measured against its own parent; against main_ every control would be off by the panel's
    // place.
    const RECT panel = placed(frame_, main_);
    EXPECT_EQ(panel.left, Scaled(design::kFrame1.left));
    EXPECT_EQ(panel.top, Scaled(design::kFrame1.top));
    EXPECT_EQ(panel.right - panel.left, Scaled(design::kFrame1.width));
    EXPECT_EQ(panel.bottom - panel.top, Scaled(design::kFrame1.height));
    for (const Place& place : places) {
        HWND control = Control(place.id);
        ASSERT_NE(control, nullptr) << place.id;
        const RECT at = placed(control, frame_);
        EXPECT_EQ(at.left, Scaled(place.design.left)) << place.id;
        EXPECT_EQ(at.top, Scaled(place.design.top)) << place.id;
        EXPECT_EQ(at.right - at.left, Scaled(place.design.width)) << place.id;
        EXPECT_EQ(at.bottom - at.top, Scaled(place.design.height)) << place.id;
        wchar_t text[64] = {};
        GetWindowTextW(control, text, 64);
        EXPECT_EQ(Narrow(text), place.design.text) << place.id;
    }
}

// At 96 DPI every text fits the width and height the design drew, at a size of the design's
// range, 8 to 6 points (11 to 8 pixels; Wine's face fits at 7.5, 10 pixels): the label's text as
// DrawText measures it, a button's and a check box's (with its box) as the button says it needs.
TEST_F(MainWindow, EveryTextFitsItsControlAtASizeOfTheRange) {
    if (dpi_ != 96) GTEST_SKIP() << "the numbers are those of 96 DPI";
    struct Case {
        int id;
        bool button;
        LONG width, height;  // as drawn, in pixels
    };
    const Case cases[] = {{IDC_LABEL1, false, 105, 17},
                          {IDC_COMMAND1, true, 73, 17},
                          {IDC_CHECK2, true, 145, 17},
                          {IDC_CHECK1, true, 129, 17}};
    for (const Case& c : cases) {
        HWND control = Control(c.id);
        // A control that was never given a font answers null here, and GetObjectW then returns 0,
        // so the assertion below also catches a font that was not set.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW face{};
        ASSERT_NE(GetObjectW(font, sizeof(face), &face), 0) << c.id;
        // A negative lfHeight asks for a character height without the internal leading, so the
        // bounds look reversed: -11 is the largest font allowed and -8 the smallest.
        EXPECT_GE(face.lfHeight, -11) << c.id;
        EXPECT_LE(face.lfHeight, -8) << c.id;
        SIZE needed{};
        if (c.button) {
            ASSERT_TRUE(
                SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&needed)));
        } else {
            wchar_t text[64] = {};
            GetWindowTextW(control, text, 64);
            HDC dc = GetDC(control);
            // A fresh DC holds the system font, so the control's own must be selected before
            // measuring, and the previous one put back before the DC is released. DT_CALCRECT
            // draws nothing and only grows the box; as it starts at 0, 0, its right and bottom are
            // the text's width and height.
            const HGDIOBJ previous = SelectObject(dc, font);
            RECT box{0, 0, 0, 0};
            DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            needed = SIZE{box.right, box.bottom};
        }
        // An empty text or an unanswered measurement would leave 0 and pass the upper limits
        // below.
        EXPECT_GT(needed.cx, 0) << c.id;
        EXPECT_LE(needed.cx, c.width) << c.id;
        EXPECT_LE(needed.cy, c.height) << c.id;
    }
}

// Moved to a monitor of 150 % scaling, the window scales the design: its client area, every
// control, and a font at which the texts still fit.
TEST_F(MainWindow, ScalesTheDesignOnAMonitorOfAnotherDpi) {
    constexpr int kDpi = 144;
    // The proposed rectangle is 360 by 590. Only its upper left corner is expected to be taken
    // over; the size must come from the design.
    RECT proposed{40, 30, 400, 620};
    SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&proposed));
    // Scaled would still use the DPI read in SetUp, so the new one needs its own scaling: 100
    // design pixels become 150.
    const auto scaled = [](int designPixels) { return MulDiv(designPixels, kDpi, 96); };

    RECT client{};
    GetClientRect(main_, &client);
    EXPECT_EQ(client.right, scaled(design::kClientWidth));
    EXPECT_EQ(client.bottom, scaled(design::kClientHeight));
    RECT frame{};
    GetWindowRect(main_, &frame);
    EXPECT_EQ(frame.left, proposed.left);
    EXPECT_EQ(frame.top, proposed.top);

    RECT list{};
    GetWindowRect(Control(IDC_LIST1), &list);
    MapWindowPoints(nullptr, frame_, reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(list.left, scaled(design::kList1.left));
    EXPECT_EQ(list.top, scaled(design::kList1.top));
    EXPECT_EQ(list.right - list.left, scaled(design::kList1.width));
    EXPECT_EQ(list.bottom - list.top, scaled(design::kList1.height));

    SIZE needed{};
    HWND check2 = Control(IDC_CHECK2);
    ASSERT_TRUE(SendMessageW(check2, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&needed)));
    RECT box{};
    GetClientRect(check2, &box);
    EXPECT_LE(needed.cx, box.right);
    // At 96 DPI this check box needs at most 145 pixels, as the test of the texts' fit demands; a
    // font left at that size would stay below the 150 asked for here.
    EXPECT_GT(needed.cx, scaled(100));  // the text grew with the DPI too
}

TEST_F(MainWindow, VisitsThePanelsControlsInTheDesignedFocusOrder) {
    std::vector<int> order;
    // GW_CHILD and GW_HWNDNEXT walk the children from the top of the Z order down, which is also
    // the order the dialog keys follow. Creating or raising a control elsewhere in that order
    // therefore changes the focus order.
    for (HWND child = GetWindow(frame_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(child));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_CHECK2, IDC_CHECK1, IDC_PROGRESSBAR1, IDC_LIST1,
                                       IDC_COMMAND1, IDC_LABEL1}));

    // Tab stops, as Tab walks them from the first.
    std::vector<int> tabs;
    HWND first = GetNextDlgTabItem(main_, nullptr, FALSE);
    // GetNextDlgTabItem wraps round after the last stop, so the walk ends when it meets the first
    // again. The progress bar and the label are no tab stops and drop out of the list.
    for (HWND at = first; at != nullptr;) {
        tabs.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(main_, at, FALSE);
        if (at == first) break;
    }
    EXPECT_EQ(tabs, (std::vector<int>{IDC_CHECK2, IDC_CHECK1, IDC_LIST1, IDC_COMMAND1}));
}

TEST_F(MainWindow, StartsWithBothBoxesCheckedAnEmptyBarAndAnEmptyVirtualList) {
    EXPECT_EQ(SendMessageW(Control(IDC_CHECK2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Control(IDC_CHECK1), BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND bar = Control(IDC_PROGRESSBAR1);
    // With TRUE the message answers the lower limit, with FALSE the upper.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ListCount(), 0);

    const auto listStyle = static_cast<DWORD>(GetWindowLongPtrW(Control(IDC_LIST1), GWL_STYLE));
    // LBS_NODATA makes the list box keep a count but no items. Windows asks for LBS_OWNERDRAWFIXED
    // with it and forbids LBS_SORT and LBS_HASSTRINGS, so these styles must change together.
    EXPECT_EQ(listStyle & (LBS_NODATA | LBS_OWNERDRAWFIXED),
              static_cast<DWORD>(LBS_NODATA | LBS_OWNERDRAWFIXED));
    EXPECT_EQ(listStyle & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_HASSTRINGS), 0u);
}

TEST_F(MainWindow, PaintsThePanelsTextsLightBlueOnBlackAndTheListNavy) {
    HDC dc = GetDC(main_);
    struct Case {
        UINT message;
        int id;
        COLORREF text;
        COLORREF back;
    };
    // Check boxes ask for their colours with WM_CTLCOLORSTATIC, as labels do, not with
    // WM_CTLCOLORBTN.
    const Case cases[] = {
        {WM_CTLCOLORSTATIC, IDC_LABEL1, ColourRef(design::kLightBlue),
         ColourRef(design::kPanelBlack)},
        {WM_CTLCOLORSTATIC, IDC_CHECK2, ColourRef(design::kLightBlue),
         ColourRef(design::kPanelBlack)},
        {WM_CTLCOLORSTATIC, IDC_CHECK1, ColourRef(design::kLightBlue),
         ColourRef(design::kPanelBlack)},
        {WM_CTLCOLORLISTBOX, IDC_LIST1, ColourRef(design::kListWhite),
         ColourRef(design::kListNavy)},
    };
    for (const Case& c : cases) {
        // Marker colours are set anew for each case, since the one DC would otherwise carry the
        // last answer over and hide a handler that sets nothing.
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        // The controls tell Frame1, which hands the question on to the main window.
        const auto brush =
            reinterpret_cast<HBRUSH>(SendMessageW(frame_, c.message, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(Control(c.id))));
        ASSERT_NE(brush, nullptr) << c.id;
        LOGBRUSH fill{};
        // The brush fills the control and the DC's background colour lies behind the letters; if
        // the two differed, the text would stand in a strip of another colour.
        GetObjectW(brush, sizeof(fill), &fill);
        EXPECT_EQ(fill.lbColor, c.back) << c.id;
        EXPECT_EQ(GetTextColor(dc), c.text) << c.id;
        EXPECT_EQ(GetBkColor(dc), c.back) << c.id;
    }
    ReleaseDC(main_, dc);
}

TEST_F(MainWindow, HasTheFileAndViewMenus) {
    HMENU bar = GetMenu(main_);
    ASSERT_NE(bar, nullptr);
    // Entries are read by position because those of the bar open submenus and have no command of
    // their own to be found by.
    const auto text = [](HMENU menu, UINT position) {
        wchar_t buffer[64] = {};
        GetMenuStringW(menu, position, buffer, 64, MF_BYPOSITION);
        return std::wstring(buffer);
    };
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(text(bar, 0), L"&File");
    EXPECT_EQ(text(bar, 1), L"&View");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(text(file, 0), L"&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuItemID(file, 0), MenuCommandId(frontend::MenuCommand::open));
    EXPECT_EQ(text(file, 1), L"E&xit");
    EXPECT_EQ(GetMenuItemID(file, 1), MenuCommandId(frontend::MenuCommand::exit));
    HMENU view = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(view), 2);
    EXPECT_EQ(text(view, 0), L"&UV Layout...");
    EXPECT_EQ(GetMenuItemID(view, 0), MenuCommandId(frontend::MenuCommand::uvLayout));
    EXPECT_EQ(text(view, 1), L"Level &3D...");
    EXPECT_EQ(GetMenuItemID(view, 1), MenuCommandId(frontend::MenuCommand::level3d));

    // Ctrl+O is File > Open... in either window, the only key of the table.
    ACCEL keys[4] = {};
    // The buffer has room for four keys so that a second one would give 2 here instead of being
    // cut off.
    ASSERT_EQ(CopyAcceleratorTableW(window_.Accelerators(), keys, 4), 1);
    // The flags are masked, as an entry may carry others. With FVIRTKEY the key is a virtual key
    // code, which for a letter is its capital.
    EXPECT_EQ(keys[0].fVirt & (FCONTROL | FVIRTKEY), FCONTROL | FVIRTKEY);
    EXPECT_EQ(keys[0].key, 'O');
    EXPECT_EQ(keys[0].cmd, MenuCommandId(frontend::MenuCommand::open));
}

TEST_F(DroppedTag, ADroppedTagListsItsNames) {
    // Drop returns once WM_DROPFILES has been handled, so the names can be counted without
    // waiting: one for each of the tag's four materials.
    Drop({tag_});
    EXPECT_EQ(ListCount(), 4);
}

TEST_F(DroppedTag, SeveralFilesAtOnceAreIgnored) {
    Drop({tag_});
    // The first drop gives the list something to lose; a refusal that cleared it would leave 0.
    Drop({tag_, tag_});
    EXPECT_EQ(ListCount(), 4);  // the list of the one tag stays
}

TEST_F(DroppedTag, APathOnTheCommandLineOpensAsADrop) {
    // The first argument is the program's own name, as in argv, and must not be taken for a tag.
    window_.OpenArguments({"quarvel.exe", tag_});
    EXPECT_EQ(ListCount(), 4);
}

}  // namespace
}  // namespace quarvel
