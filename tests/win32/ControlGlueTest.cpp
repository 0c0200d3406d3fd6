// quarvel.exe's own controls, made for real under Wine on a virtual display: the base of its
// windows, the virtual material list and the progress bar.
// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/PacedProgress.h"
#include "win32/BarProgress.h"
#include "win32/BaseWindow.h"
#include "win32/Colours.h"
#include "win32/ListBoxNames.h"

namespace quarvel {
namespace {

void RegisterCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
}

// A window that counts what it was sent.
class CountingWindow final : public BaseWindow<CountingWindow> {
public:
    CountingWindow() : BaseWindow(GetModuleHandleW(nullptr)) {}
    ~CountingWindow() { Destroy(); }
    bool Create() {
        return CreateBase({L"Quarvel.CountingWindow"}, L"counting", WS_POPUP, 0, 0, 50, 50);
    }
    int created = 0;
    int destroyed = 0;

private:
    friend class BaseWindow<CountingWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) ++created;
        if (message == WM_DESTROY) ++destroyed;
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
};

TEST(BaseWindow, OwnsItsWindowFromCreationToDestruction) {
    CountingWindow window;
    ASSERT_TRUE(window.Create());
    HWND hwnd = window.Handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window.created, 1);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));

    window.Destroy();
    EXPECT_EQ(window.destroyed, 1);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));

    // A second window of the same class registers nothing anew, and goes with its object.
    {
        CountingWindow second;
        ASSERT_TRUE(second.Create());
        hwnd = second.Handle();
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

// A LightmapSet of named materials, lightmap by lightmap.
LightmapSet SetOfNames(const std::vector<std::vector<std::string>>& lightmaps) {
    LightmapSet set;
    std::int32_t global = 0;
    for (const auto& names : lightmaps) {
        Lightmap lightmap;
        for (const std::string& name : names) {
            LightmapMaterial material;
            material.globalIndex = global++;
            material.displayName = name;
            lightmap.materials.push_back(material);
        }
        lightmap.materialCount = static_cast<std::int32_t>(lightmap.materials.size());
        set.lightmaps.push_back(std::move(lightmap));
    }
    set.lightmapCount = static_cast<std::int32_t>(set.lightmaps.size());
    set.totalMaterialCount = global;
    return set;
}

// List1 as the window makes it, in a window of its own.
class VirtualList : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCommonControls();
        parent_ = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        list_ = CreateWindowExW(
            0, WC_LISTBOXW, L"", WS_CHILD | LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
            0, 0, 225, 108, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(list_, nullptr);
        view_.Attach(list_);
    }
    void TearDown() override {
        if (parent_ != nullptr) DestroyWindow(parent_);
    }
    LRESULT Count() const { return SendMessageW(list_, LB_GETCOUNT, 0, 0); }

    HWND parent_ = nullptr;
    HWND list_ = nullptr;
    ListBoxNames view_;
};

TEST_F(VirtualList, HoldsOneRowPerNameInTheLoadersOrder) {
    const LightmapSet set = SetOfNames({{"0_stone", "1_brick", "2_grate"}, {}, {"3_w\xC3\xA4ter"}});
    const MaterialNames names(set);
    view_.ShowNames(names);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(view_.RowText(0), L"0_stone");
    EXPECT_EQ(view_.RowText(2), L"2_grate");
    EXPECT_EQ(view_.RowText(3), L"3_w\u00E4ter");
    EXPECT_EQ(view_.RowText(4), L"");
}

TEST_F(VirtualList, ClearEmptiesTheBoxAndForgetsTheNames) {
    const LightmapSet set = SetOfNames({{"0_stone", "1_brick"}});
    const MaterialNames names(set);
    view_.ShowNames(names);
    SendMessageW(list_, LB_SETCURSEL, 1, 0);
    view_.Clear();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(view_.RowText(0), L"");

    const LightmapSet next = SetOfNames({{"0_glass"}});
    const MaterialNames nextNames(next);
    view_.ShowNames(nextNames);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), LB_ERR);  // no selection carried over
    EXPECT_EQ(view_.RowText(0), L"0_glass");
}

TEST_F(VirtualList, TakesAMillionNamesAsACount) {
    constexpr std::size_t kCount = 1'000'000;
    std::vector<std::string> many(kCount);
    for (std::size_t n = 0; n < kCount; ++n) many[n] = std::to_string(n) + "_g";
    const LightmapSet set = SetOfNames({many});
    const MaterialNames names(set);
    view_.ShowNames(names);
    EXPECT_EQ(Count(), static_cast<LRESULT>(kCount));
    EXPECT_EQ(view_.RowText(kCount - 1), L"999999_g");
}

// Draws one row into a bitmap of its own and counts the pixels of each colour.
struct DrawnRow {
    int background = 0;
    int text = 0;
};
DrawnRow DrawRowIntoBitmap(const ListBoxNames& view, UINT row, UINT state, COLORREF background,
                           COLORREF text) {
    constexpr int kWidth = 120;
    constexpr int kHeight = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = row;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, kWidth, kHeight};
    view.DrawRow(item);

    DrawnRow counted;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            counted.background += pixel == background;
            counted.text += pixel == text;
        }
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return counted;
}

TEST_F(VirtualList, DrawsWhiteNamesOnNavy) {
    const LightmapSet set = SetOfNames({{"0_stone_floor"}});
    const MaterialNames names(set);
    view_.ShowNames(names);

    const DrawnRow row =
        DrawRowIntoBitmap(view_, 0, 0, ColourRef(design::kListNavy), ColourRef(design::kListWhite));
    EXPECT_GT(row.background, 120 * 16 / 2);
    EXPECT_GT(row.text, 10);

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const DrawnRow selected =
        DrawRowIntoBitmap(view_, 0, ODS_SELECTED, highlight, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_GT(selected.background, 120 * 16 / 2);
    EXPECT_GT(selected.text, 10);

    // An empty box still asks for its focus row; it gets navy and no text.
    view_.Clear();
    const DrawnRow empty =
        DrawRowIntoBitmap(view_, static_cast<UINT>(-1), 0, ColourRef(design::kListNavy),
                          ColourRef(design::kListWhite));
    EXPECT_EQ(empty.background, 120 * 16);
}

// A progress bar of ProgressBar1's size, on no window.
HWND MakeBar() {
    RegisterCommonControls();
    return CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_POPUP, 0, 0, 145, 17, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(BarProgress, HandsMaximumAndValueToTheBar) {
    HWND bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    BarProgress progress;
    progress.Attach(bar);
    progress.SetMaximum(3);
    progress.SetValue(2);  // the first report after a new maximum is shown
    // PBM_GETRANGE gives the low limit for TRUE, the high one for FALSE.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 3);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 2);
    DestroyWindow(bar);
}

// A million reports in a row reach the bar at the commands' pace, and it ends full.
TEST(BarProgress, FollowsAMillionReportsAtItsPaceAndEndsFull) {
    HWND bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    BarProgress shown;
    shown.Attach(bar);
    PacedProgress progress(shown);
    constexpr std::int32_t kCount = 1'000'000;
    progress.SetMaximum(kCount);
    progress.SetValue(1);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1);
    for (std::int32_t value = 2; value < kCount; ++value) progress.SetValue(value);
    progress.SetValue(kCount);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), kCount);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), kCount);
    DestroyWindow(bar);
}

}  // namespace
}  // namespace quarvel
