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
#include "win32/frmMain.h"

namespace quarvel {
namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(window_.Create(SW_HIDE));
        main_ = window_.Handle();
        frame_ = GetDlgItem(main_, IDC_FRAME1);
        ASSERT_NE(frame_, nullptr);
        dpi_ = static_cast<int>(GetDpiForWindow(main_));
    }
    HWND Control(int id) const { return GetDlgItem(frame_, id); }
    int Scaled(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }
    LRESULT ListCount() const { return SendMessageW(Control(IDC_LIST1), LB_GETCOUNT, 0, 0); }

    frmMain window_{GetModuleHandleW(nullptr)};
    HWND main_ = nullptr;
    HWND frame_ = nullptr;
    int dpi_ = 96;
};

TEST_F(MainWindow, HasTheDesignedClientAreaAndCannotBeResized) {
    RECT client{};
    GetClientRect(main_, &client);
    EXPECT_EQ(client.right - client.left, Scaled(design::kClientWidth));
    EXPECT_EQ(client.bottom - client.top, Scaled(design::kClientHeight));

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(main_, GWL_STYLE));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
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
    const auto placed = [](HWND control, HWND parent) {
        RECT at{};
        GetWindowRect(control, &at);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
        return at;
    };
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
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW face{};
        ASSERT_NE(GetObjectW(font, sizeof(face), &face), 0) << c.id;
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
            const HGDIOBJ previous = SelectObject(dc, font);
            RECT box{0, 0, 0, 0};
            DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            needed = SIZE{box.right, box.bottom};
        }
        EXPECT_GT(needed.cx, 0) << c.id;
        EXPECT_LE(needed.cx, c.width) << c.id;
        EXPECT_LE(needed.cy, c.height) << c.id;
    }
}

// Moved to a monitor of 150 % scaling, the window scales the design: its client area, every
// control, and a font at which the texts still fit.
TEST_F(MainWindow, ScalesTheDesignOnAMonitorOfAnotherDpi) {
    constexpr int kDpi = 144;
    RECT proposed{40, 30, 400, 620};
    SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&proposed));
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
    EXPECT_GT(needed.cx, scaled(100));  // the text grew with the DPI too
}

TEST_F(MainWindow, VisitsThePanelsControlsInTheDesignedFocusOrder) {
    std::vector<int> order;
    for (HWND child = GetWindow(frame_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(child));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_CHECK2, IDC_CHECK1, IDC_PROGRESSBAR1, IDC_LIST1,
                                       IDC_COMMAND1, IDC_LABEL1}));

    // Tab stops, as Tab walks them from the first.
    std::vector<int> tabs;
    HWND first = GetNextDlgTabItem(main_, nullptr, FALSE);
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
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ListCount(), 0);

    const auto listStyle = static_cast<DWORD>(GetWindowLongPtrW(Control(IDC_LIST1), GWL_STYLE));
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
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        // The controls tell Frame1, which hands the question on to the main window.
        const auto brush =
            reinterpret_cast<HBRUSH>(SendMessageW(frame_, c.message, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(Control(c.id))));
        ASSERT_NE(brush, nullptr) << c.id;
        LOGBRUSH fill{};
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
    EXPECT_EQ(text(file, 0), L"&Open...");
    EXPECT_EQ(GetMenuItemID(file, 0), MenuCommandId(frontend::MenuCommand::open));
    EXPECT_EQ(text(file, 1), L"E&xit");
    EXPECT_EQ(GetMenuItemID(file, 1), MenuCommandId(frontend::MenuCommand::exit));
    HMENU view = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(view), 1);
    EXPECT_EQ(text(view, 0), L"&UV Layout...");
    EXPECT_EQ(GetMenuItemID(view, 0), MenuCommandId(frontend::MenuCommand::uvLayout));
}

// A folder of its own under the temporary folder, with letters outside ASCII in its name.
class DroppedTag : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"quarvel-\u00DCn\u00EFc\u00F8d\u00E9-" +
                  std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        tag_ = Narrow(folder_) + "\\hall.scenario_structure_bsp";
        Write(tag_, fixture::FourMaterialTag());
    }
    void TearDown() override {
        for (const std::string& path : written_) DeleteFileW(Widen(path).c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    void Write(const std::string& path, const fixture::Tag& tag) {
        const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag);
        HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        written_.push_back(path);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }
    // What Explorer hands a window when files are dropped on it.
    void Drop(const std::vector<std::string>& paths) {
        std::wstring list;
        for (const std::string& path : paths) list += Widen(path) + L'\0';
        list += L'\0';
        const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                    list.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(main_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    std::wstring folder_;
    std::string tag_;
    std::vector<std::string> written_;
};

TEST_F(DroppedTag, ADroppedTagListsItsNames) {
    Drop({tag_});
    EXPECT_EQ(ListCount(), 4);
}

TEST_F(DroppedTag, SeveralFilesAtOnceAreIgnored) {
    Drop({tag_});
    Drop({tag_, tag_});
    EXPECT_EQ(ListCount(), 4);  // the list of the one tag stays
}

TEST_F(DroppedTag, APathOnTheCommandLineOpensAsADrop) {
    window_.OpenArguments({"quarvel.exe", tag_});
    EXPECT_EQ(ListCount(), 4);
}

// The UV layout window's controls as a user reaches them.
struct UvControls {
    explicit UvControls(HWND uv)
        : uv(uv),
          number(FindWindowExW(uv, nullptr, WC_EDITW, nullptr)),
          spin(FindWindowExW(uv, nullptr, UPDOWN_CLASSW, nullptr)) {}
    static std::wstring Text(HWND control) {
        wchar_t buffer[1024] = {};
        GetWindowTextW(control, buffer, 1024);
        return std::wstring(buffer);
    }
    std::wstring Figures() const {
        HWND control = nullptr;
        std::wstring text;
        while ((control = FindWindowExW(uv, control, WC_STATICW, nullptr)) != nullptr) {
            const std::wstring shown = Text(control);
            if (shown.size() > text.size()) text = shown;  // the longest static: the figures
        }
        return text;
    }
    int Last() const {  // the last page the spin box offers
        int low = -1, high = -1;
        SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                     reinterpret_cast<LPARAM>(&high));
        return std::max(low, high);
    }
    int Shown() const { return std::stoi(Text(number)); }
    void Type(int page) const { SetWindowTextW(number, std::to_wstring(page).c_str()); }

    HWND uv;
    HWND number;
    HWND spin;
};

// View > UV Layout... for the dropped tag: a page per lightmap, the figures of the chosen one.
TEST_F(DroppedTag, TheUvLayoutWindowShowsEveryPageAndItsFigures) {
    Drop({tag_});
    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0),
                 0);
    HWND uv = window_.UvWindow().Handle();
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(GetWindow(uv, GW_OWNER), main_);
    EXPECT_NE(GetClassLongPtrW(uv, GCLP_HICONSM), 0);  // the program's icon

    const UvControls controls(uv);
    ASSERT_NE(controls.number, nullptr);
    ASSERT_NE(controls.spin, nullptr);
    // The four-material tag's materials lie in two lightmaps.
    EXPECT_EQ(controls.Last(), 1);
    EXPECT_EQ(controls.Shown(), 0);
    const std::wstring first = controls.Figures();
    EXPECT_NE(first.find(L"Materials: "), std::wstring::npos) << Narrow(first);

    controls.Type(1);
    const std::wstring second = controls.Figures();
    EXPECT_NE(second.find(L"Materials: "), std::wstring::npos) << Narrow(second);
    EXPECT_NE(second, first);
    controls.Type(2);  // no such page: the one shown stays
    EXPECT_EQ(controls.Figures(), second);

    // Down steps to the next page, as in a list.
    controls.Type(0);
    SetFocus(controls.number);
    SendMessageW(controls.number, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(controls.Shown(), 1);
    EXPECT_EQ(controls.Figures(), second);
}

// The pointer, the wheel, the layers' toggles and "Copy figures" reach the shared pages.
TEST_F(DroppedTag, TheUvLayoutWindowAnswersThePointerTheWheelAndTheToggles) {
    Drop({tag_});
    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0),
                 0);
    HWND uv = window_.UvWindow().Handle();
    ASSERT_NE(uv, nullptr);
    const RECT square = window_.UvWindow().PictureSquare();
    const auto at = [&square](double across, double down) {
        return MAKELPARAM(square.left + static_cast<int>(across * (square.right - square.left)),
                          square.top + static_cast<int>(down * (square.bottom - square.top)));
    };
    const auto shown = [uv](const std::wstring& start) {
        for (HWND child = FindWindowExW(uv, nullptr, WC_STATICW, nullptr); child != nullptr;
             child = FindWindowExW(uv, child, WC_STATICW, nullptr)) {
            if (UvControls::Text(child).rfind(start, 0) == 0) return true;
        }
        return false;
    };
    // The small triangle lies along the top of the page, as the OBJ's coordinates have it; the
    // first lightmap's three materials share it.
    SendMessageW(uv, WM_MOUSEMOVE, 0, at(0.3, 0.1));
    EXPECT_TRUE(shown(L"0_stone_floor (chart 0), 1_metal_grate (chart "));
    SendMessageW(uv, WM_MOUSEMOVE, 0, at(0.9, 0.9));
    EXPECT_FALSE(shown(L"0_stone_floor (chart"));

    POINT centre{(square.left + square.right) / 2, (square.top + square.bottom) / 2};
    ClientToScreen(uv, &centre);
    SendMessageW(uv, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
    EXPECT_DOUBLE_EQ(window_.UvWindow().Pages()->Zoom(), 1.25 * 1.25);

    HWND fill = FindWindowExW(uv, nullptr, WC_BUTTONW, L"&Fill");
    HWND density = FindWindowExW(uv, nullptr, WC_BUTTONW, L"&Density");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(density, nullptr);
    SendMessageW(fill, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(fill, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(density, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(fill, BM_GETCHECK, 0, 0), BST_CHECKED);  // the heat map needs it

    SendMessageW(FindWindowExW(uv, nullptr, WC_BUTTONW, L"&Copy figures"), BM_CLICK, 0, 0);
    ASSERT_TRUE(OpenClipboard(main_));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const std::wstring copied(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(copied.rfind(L"UV Layout - hall.scenario_structure_bsp\r\nLightmap_0\r\n"
                           L"Materials: 3\r\n",
                           0),
              0u)
        << Narrow(copied);
}

// A tag claiming a million lightmaps opens its UV window at once: the chooser holds a range,
// not a million items.
TEST_F(DroppedTag, TheUvLayoutWindowOfAMillionLightmapsHoldsARange) {
    fixture::Tag claiming;  // 809 bytes: every lightmap record lies past the end
    claiming.lightmapCount = 1'000'000;
    const std::string path = Narrow(folder_) + "\\million.scenario_structure_bsp";
    Write(path, claiming);
    Drop({path});
    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0),
                 0);
    const UvControls controls(window_.UvWindow().Handle());
    EXPECT_EQ(controls.Last(), 999'999);
    controls.Type(999'999);
    EXPECT_EQ(controls.Shown(), 999'999);
    EXPECT_NE(controls.Figures().find(L"Materials: 0"), std::wstring::npos)
        << Narrow(controls.Figures());
}

// Opened at 144 DPI on a screen of 860 pixels, the UV window fits the work area.
TEST(UvLayoutPlace, FitsTheWorkArea) {
    const RECT work{0, 0, 1280, 820};
    const RECT wanted{100, 60, 100 + 780, 60 + 1040};  // 520 x 693 at 144 DPI
    const RECT fit = FitToWorkArea(wanted, work);
    EXPECT_EQ(fit.left, 100);
    EXPECT_EQ(fit.top, 0);
    EXPECT_EQ(fit.right, 880);
    EXPECT_EQ(fit.bottom, 820);
    const RECT offRight = FitToWorkArea({1200, 10, 1500, 310}, work);
    EXPECT_EQ(offRight.left, 980);
    EXPECT_EQ(offRight.right, 1280);
    EXPECT_EQ(offRight.top, 10);
    const RECT onSecondMonitor = FitToWorkArea({1300, 50, 1400, 150}, {1280, 0, 2560, 1400});
    EXPECT_EQ(onSecondMonitor.left, 1300);
    EXPECT_EQ(onSecondMonitor.bottom, 150);
}

// A larger message font than the prefix's own for as long as it lives: Windows' own face is
// taller than Wine's at the same DPI.
class LargerMessageFont {
public:
    explicit LargerMessageFont(int pixels) {
        before_.cbSize = sizeof(before_);
        saved_ = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(before_), &before_, 0);
        NONCLIENTMETRICSW larger = before_;
        larger.lfMessageFont.lfHeight = -pixels;
        set_ = saved_ && SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(larger), &larger, 0);
    }
    ~LargerMessageFont() {
        if (set_) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(before_), &before_, 0);
    }
    bool Set() const { return set_; }

private:
    NONCLIENTMETRICSW before_{};
    bool saved_ = false;
    bool set_ = false;
};

// Moved to a monitor of 144 DPI, with a message font of 16 pixels at 96 DPI and a proposed size
// taller than the screen: the UV window lies inside the work area, and every text it shows,
// the figures' lines above all, fits its control at that DPI.
TEST_F(DroppedTag, TheUvLayoutWindowFitsTheWorkAreaAndItsTextsAt144Dpi) {
    const LargerMessageFont font(16);
    ASSERT_TRUE(font.Set());
    Drop({tag_});
    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0),
                 0);
    HWND uv = window_.UvWindow().Handle();
    ASSERT_NE(uv, nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(uv, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT proposed{work.left + 40, work.top + 30, work.left + 40 + MulDiv(520, 144, 96),
                  work.bottom + 200};
    SendMessageW(uv, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&proposed));
    RECT at{};
    GetWindowRect(uv, &at);
    EXPECT_GE(at.left, work.left);
    EXPECT_GE(at.top, work.top);
    EXPECT_LE(at.right, work.right);
    EXPECT_LE(at.bottom, work.bottom);

    const auto needed = [](HWND control, LONG width) {
        const std::wstring text = UvControls::Text(control);
        HDC dc = GetDC(control);
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        RECT size{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), -1, &size, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
        return size;
    };
    bool sawFigures = false;
    for (HWND child = GetWindow(uv, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = UvControls::Text(child);
        wchar_t kind[32] = {};
        GetClassNameW(child, kind, 32);
        if (text.empty() || _wcsicmp(kind, WC_EDITW) == 0) continue;
        RECT client{};
        GetClientRect(child, &client);
        if (_wcsicmp(kind, WC_BUTTONW) == 0) {
            SIZE ideal{};
            ASSERT_TRUE(SendMessageW(child, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
            EXPECT_LE(ideal.cx, client.right) << Narrow(text);
            EXPECT_LE(ideal.cy, client.bottom) << Narrow(text);
            continue;
        }
        EXPECT_LE(needed(child, client.right).bottom, client.bottom) << Narrow(text);
        if (text.find(L"Materials: ") == 0) {
            sawFigures = true;
            EXPECT_GE(std::count(text.begin(), text.end(), L'\n'), 10) << Narrow(text);
        }
        // The prefix must not wrap.
        if (text == L"Lightmap_") {
            EXPECT_LE(needed(child, 10000).right, client.right);
        }
    }
    EXPECT_TRUE(sawFigures);
}

// Another tag replaces the one the UV layout window shows: the open window follows it, from
// its first page; closed, it stays closed.
TEST_F(DroppedTag, TheUvLayoutWindowFollowsAnotherTag) {
    fixture::Tag three = fixture::SmallTriangleTag();
    three.lightmaps.resize(3, three.lightmaps[0]);
    const std::string other = Narrow(folder_) + "\\three.scenario_structure_bsp";
    Write(other, three);
    const auto title = [](HWND window) {
        wchar_t buffer[256] = {};
        GetWindowTextW(window, buffer, 256);
        return Narrow(buffer);
    };

    Drop({tag_});
    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0),
                 0);
    HWND uv = window_.UvWindow().Handle();
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(title(uv), "UV Layout - hall.scenario_structure_bsp");
    const UvControls controls(uv);
    controls.Type(1);

    Drop({tag_, other});  // refused: the same tag stays, and so does its page
    EXPECT_EQ(window_.UvWindow().Handle(), uv);
    EXPECT_EQ(controls.Shown(), 1);

    Drop({other});
    EXPECT_EQ(window_.UvWindow().Handle(), uv);
    EXPECT_EQ(title(uv), "UV Layout - three.scenario_structure_bsp");
    EXPECT_EQ(controls.Last(), 2);
    EXPECT_EQ(controls.Shown(), 0);
    EXPECT_EQ(ListCount(), 3);

    SendMessageW(uv, WM_CLOSE, 0, 0);
    EXPECT_EQ(window_.UvWindow().Handle(), nullptr);
    Drop({tag_});
    EXPECT_EQ(window_.UvWindow().Handle(), nullptr);
    EXPECT_EQ(ListCount(), 4);
}

}  // namespace
}  // namespace quarvel
