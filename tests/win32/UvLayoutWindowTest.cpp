// quarvel.exe's UV layout window, made for real under Wine on a virtual display: its pages and
// figures, the page chooser, the pointer, the wheel and the toggles, where it opens, and its
// texts at another DPI.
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

// The dropped tag's UV layout window, opened by View > UV Layout....
class UvWindow : public testing::DroppedTag {
protected:
    HWND OpenUvWindow(const std::string& tag) {
        Drop({tag});
        SendMessageW(main_, WM_COMMAND,
                     MAKEWPARAM(MenuCommandId(frontend::MenuCommand::uvLayout), 0), 0);
        return window_.UvWindow().Handle();
    }
    // What Copy figures put on the clipboard.
    std::wstring Copied() const {
        std::wstring text;
        if (!OpenClipboard(main_)) return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }
};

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
TEST_F(UvWindow, TheUvLayoutWindowShowsEveryPageAndItsFigures) {
    HWND uv = OpenUvWindow(tag_);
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
    controls.Type(2);  // past the last page: the last is shown, and the box says so
    EXPECT_EQ(controls.Shown(), 1);
    EXPECT_EQ(controls.Figures(), second);

    // Up raises the page and Down lowers it, as the spin box's arrows point; so does a click
    // on its upper arrow.
    controls.Type(0);
    SetFocus(controls.number);
    SendMessageW(controls.number, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(controls.Shown(), 1);
    EXPECT_EQ(controls.Figures(), second);
    SendMessageW(controls.number, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(controls.Shown(), 0);
    EXPECT_EQ(controls.Figures(), first);
    RECT arrows{};
    GetClientRect(controls.spin, &arrows);
    const LPARAM upper = MAKELPARAM(arrows.right / 2, arrows.bottom / 4);
    SendMessageW(controls.spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
    SendMessageW(controls.spin, WM_LBUTTONUP, 0, upper);
    EXPECT_EQ(controls.Shown(), 1);
}

// A number typed past the last page of eight shows the last, the box names it, and Copy
// figures copies that page.
TEST_F(UvWindow, AUvPageTypedPastTheLastShowsAndCopiesTheLast) {
    const std::string eight = Narrow(folder_) + "\\eight.scenario_structure_bsp";
    Write(eight, fixture::TagWithLightmaps(8));
    OpenUvWindow(eight);
    const UvControls controls(window_.UvWindow().Handle());
    controls.Type(99);
    EXPECT_EQ(controls.Shown(), 7);
    EXPECT_EQ(window_.UvWindow().Pages()->CurrentPage(), 7);
    SendMessageW(FindWindowExW(controls.uv, nullptr, WC_BUTTONW, L"&Copy figures"), BM_CLICK, 0, 0);
    const std::wstring copied = Copied();
    EXPECT_EQ(copied.rfind(L"UV Layout - eight.scenario_structure_bsp\r\nLightmap_7\r\n", 0), 0u)
        << Narrow(copied);
}

// Wherever the main window lies, the UV window opens inside the work area, level with it, and
// beside it where there is room: never over its menu bar.
TEST_F(UvWindow, TheUvLayoutWindowOpensBesideTheMainWindow) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT main{};
    GetWindowRect(main_, &main);
    const LONG mainWidth = main.right - main.left;
    for (const LONG left :
         {work.left, (work.left + work.right - mainWidth) / 2, work.right - mainWidth}) {
        SCOPED_TRACE(left);
        window_.UvWindow().Close();
        SetWindowPos(main_, nullptr, left, work.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(main_, &main);
        OpenUvWindow(tag_);
        RECT uv{};
        GetWindowRect(window_.UvWindow().Handle(), &uv);
        EXPECT_GE(uv.left, work.left);
        EXPECT_LE(uv.right, work.right);
        EXPECT_GE(uv.top, work.top);
        EXPECT_LE(uv.bottom, work.bottom);
        EXPECT_EQ(uv.top, main.top);
        const LONG room = std::max(work.right - main.right, main.left - work.left);
        const int least = MulDiv(frontend::kUvWindowLeastWidth + frontend::kUvWindowGap,
                                 static_cast<int>(GetDpiForWindow(main_)), 96);
        if (room >= least) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &uv, &main))
                << "the UV window covers the main one";
        }
    }
}

// The pointer, the wheel, the layers' toggles and "Copy figures" reach the shared pages.
TEST_F(UvWindow, TheUvLayoutWindowAnswersThePointerTheWheelAndTheToggles) {
    HWND uv = OpenUvWindow(tag_);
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
    const std::wstring copied = Copied();
    EXPECT_EQ(copied.rfind(L"UV Layout - hall.scenario_structure_bsp\r\nLightmap_0\r\n"
                           L"Materials: 3\r\n",
                           0),
              0u)
        << Narrow(copied);
}

// A tag claiming a million lightmaps opens its UV window at once: the chooser holds a range,
// not a million items.
TEST_F(UvWindow, TheUvLayoutWindowOfAMillionLightmapsHoldsARange) {
    fixture::Tag claiming;  // 809 bytes: every lightmap record lies past the end
    claiming.lightmapCount = 1'000'000;
    const std::string path = Narrow(folder_) + "\\million.scenario_structure_bsp";
    Write(path, claiming);
    OpenUvWindow(path);
    const UvControls controls(window_.UvWindow().Handle());
    EXPECT_EQ(controls.Last(), 999'999);
    controls.Type(999'999);
    EXPECT_EQ(controls.Shown(), 999'999);
    EXPECT_NE(controls.Figures().find(L"Materials: 0"), std::wstring::npos)
        << Narrow(controls.Figures());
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
TEST_F(UvWindow, TheUvLayoutWindowFitsTheWorkAreaAndItsTextsAt144Dpi) {
    const LargerMessageFont font(16);
    ASSERT_TRUE(font.Set());
    HWND uv = OpenUvWindow(tag_);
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
TEST_F(UvWindow, TheUvLayoutWindowFollowsAnotherTag) {
    fixture::Tag three = fixture::SmallTriangleTag();
    three.lightmaps.resize(3, three.lightmaps[0]);
    const std::string other = Narrow(folder_) + "\\three.scenario_structure_bsp";
    Write(other, three);
    const auto title = [](HWND window) {
        wchar_t buffer[256] = {};
        GetWindowTextW(window, buffer, 256);
        return Narrow(buffer);
    };

    HWND uv = OpenUvWindow(tag_);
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
