// quarvel.exe's 3D window, made for real under Wine on a virtual display, drawing through
// Wine's OpenGL on Mesa: known colours at known pixels, a click that names the right material
// and shows it in the UV window, the UV window's pointer followed in 3D, the keyboard alone
// framing and moving the view, and the text in place of a level with nothing to show.
// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fixture/TagBuilder.h"
#include "platform/WideText.h"
#include "scene/SceneTag.h"
#include "win32/WindowFixture.h"
#include "win32/frmMain.h"

namespace quarvel {
namespace {

class Level3dWindowTest : public testing::DroppedTag {
protected:
    void SetUp() override {
        DroppedTag::SetUp();
        scene_ = Narrow(folder_) + "\\level.scenario_structure_bsp";
        Write(scene_, testing::SceneTag());
        Open(scene_);
        SendMessageW(main_, WM_COMMAND,
                     MAKEWPARAM(MenuCommandId(frontend::MenuCommand::level3d), 0), 0);
        level_ = window_.Level3d().Handle();
        ASSERT_NE(level_, nullptr);
        SetWindowPos(level_, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
        Pump();
        gl_ = window_.Level3d().GlView().Handle();
        ASSERT_TRUE(window_.Level3d().GlView().Failure().empty())
            << window_.Level3d().GlView().Failure();
    }
    void Open(const std::string& path) { Drop({path}); }
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    LevelViewModel& View() { return window_.Commands().LevelView(); }
    static std::wstring Text(HWND control) {
        wchar_t buffer[512] = {};
        GetWindowTextW(control, buffer, 512);
        return buffer;
    }
    POINT CentreOf(std::size_t triangle) {
        const float* p = View().Mesh()->positions.data() + 9 * triangle;
        const auto pixel = Project(
            View().Camera(), View().View(),
            {(p[0] + p[3] + p[6]) / 3.0, (p[1] + p[4] + p[7]) / 3.0, (p[2] + p[5] + p[8]) / 3.0});
        return {static_cast<LONG>((*pixel)[0]), static_cast<LONG>((*pixel)[1])};
    }
    std::array<int, 3> PixelAt(const std::vector<std::uint8_t>& image, POINT at) {
        const std::size_t offset =
            (static_cast<std::size_t>(at.y) * View().View().width + at.x) * 4;
        return {image[offset], image[offset + 1], image[offset + 2]};
    }
    // Whether the drawn pixel is the flat colour as the triangle's shading makes it.
    ::testing::AssertionResult Shows(const std::vector<std::uint8_t>& image, std::size_t triangle,
                                     UvRgba colour) {
        const float shade =
            Shade(View().Mesh()->normals.data() + 9 * triangle, View().Frame().towardsEye);
        const POINT at = CentreOf(triangle);
        const std::array<int, 3> got = PixelAt(image, at);
        for (std::size_t k = 0; k < 3; ++k) {
            if (std::abs(got[k] - colour[k] * shade) > 3) {
                return ::testing::AssertionFailure()
                       << "triangle " << triangle << " at " << at.x << "," << at.y << ": " << got[0]
                       << " " << got[1] << " " << got[2];
            }
        }
        return ::testing::AssertionSuccess();
    }
    static LPARAM At(POINT at) { return MAKELPARAM(at.x, at.y); }

    std::string scene_;
    HWND level_ = nullptr;
    HWND gl_ = nullptr;
};

TEST_F(Level3dWindowTest, AKnownTagFromAKnownCameraPutsKnownColoursAtKnownPixels) {
    EXPECT_EQ(Text(level_), L"Level 3D - level.scenario_structure_bsp");
    RECT client{};
    GetClientRect(gl_, &client);
    EXPECT_EQ(client.right, View().View().width);
    EXPECT_EQ(client.bottom, View().View().height);
    const std::vector<std::uint8_t> byPage = window_.Level3d().GlView().Capture();
    ASSERT_FALSE(byPage.empty());
    for (std::size_t t = 0; t < 8; ++t) EXPECT_TRUE(Shows(byPage, t, PaletteColour(t < 4 ? 0 : 1)));
    SendMessageW(window_.Level3d().ModeToggle(ColourMode::uvCheck), BM_CLICK, 0, 0);
    EXPECT_EQ(View().Mode(), ColourMode::uvCheck);
    const std::vector<std::uint8_t> checked = window_.Level3d().GlView().Capture();
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_TRUE(Shows(checked, t, t < 4 ? kOverlapColour : kBleedColour));
    }
    // The legend names what the check's colours mean.
    ASSERT_EQ(View().LegendEntries().size(), 4u);  // the check's three and the highlight
    for (const LegendEntry& entry : View().LegendEntries()) {
        EXPECT_NE(window_.Level3d().LegendText().find(Widen(entry.text)), std::wstring::npos)
            << entry.text;
    }
}

TEST_F(Level3dWindowTest, AClickAtAProjectedPointNamesItAndShowsItInTheUvWindow) {
    const POINT door = CentreOf(6);
    SendMessageW(gl_, WM_MOUSEMOVE, 0, At(door));
    EXPECT_EQ(Text(window_.Level3d().PointerLine()), L"3_door - Lightmap_1 - chart 1");
    ASSERT_EQ(window_.UvWindow().Handle(), nullptr);
    SendMessageW(gl_, WM_LBUTTONDOWN, MK_LBUTTON, At(door));
    SendMessageW(gl_, WM_LBUTTONUP, 0, At(door));
    ASSERT_NE(window_.UvWindow().Handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window_.UvWindow().Handle()));
    const UvPageModel& uv = window_.Commands().UvPages();
    EXPECT_EQ(uv.CurrentPage(), 1);
    EXPECT_EQ(uv.HighlightedChart(), 1);

    // The UV window's pointer leaves, then comes to the door's chart: 3D follows both.
    const HWND uvWindow = window_.UvWindow().Handle();
    SendMessageW(uvWindow, WM_MOUSELEAVE, 0, 0);
    ASSERT_EQ(uv.HighlightedChart(), -1);
    EXPECT_EQ(View().Highlight().chart, kNoChartKey);
    const std::vector<std::uint8_t> plain = window_.Level3d().GlView().Capture();
    const RECT square = window_.UvWindow().PictureSquare();
    const double side = square.right - square.left;
    // The door's lightmap square is u 0.3 to 0.5, v 0.15 to 0.35.
    const POINT onDoor{square.left + static_cast<LONG>(0.4 * side),
                       square.top + static_cast<LONG>(0.25 * side)};
    SendMessageW(uvWindow, WM_MOUSEMOVE, 0, At(onDoor));
    ASSERT_EQ(uv.HighlightedChart(), 1) << uv.PointerText();
    EXPECT_NE(View().Highlight().chart, kNoChartKey);
    EXPECT_NE(PixelAt(window_.Level3d().GlView().Capture(), door), PixelAt(plain, door));

    // Page 0's culprit chosen in the UV window: both materials highlighted and framed in 3D.
    SetWindowTextW(FindWindowExW(uvWindow, nullptr, WC_EDITW, nullptr), L"0");
    ASSERT_EQ(uv.CurrentPage(), 0);
    const HWND culprits = window_.UvWindow().Culprits().Handle();
    ASSERT_EQ(SendMessageW(culprits, LB_GETCOUNT, 0, 0), 1);
    wchar_t line[256] = {};
    SendMessageW(culprits, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::wstring(line).rfind(L"0_floor + 1_wall", 0), 0u) << line;
    // The pair's quads are the first four triangles, before the other page's along x.
    const float* pair = View().Mesh()->positions.data();
    double pairEnd[2] = {0, 0};
    for (std::size_t corner = 0; corner < 12; ++corner) {
        for (std::size_t axis = 0; axis < 2; ++axis) {
            pairEnd[axis] = std::max<double>(pairEnd[axis], pair[3 * corner + axis]);
        }
    }
    EXPECT_GT(View().Camera().target[0], pairEnd[0]);  // the whole level framed
    SendMessageW(culprits, LB_SETCURSEL, 0, 0);
    SendMessageW(uvWindow, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(culprits), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(culprits));
    EXPECT_EQ(View().Highlight().materialA, 0u);
    EXPECT_EQ(View().Highlight().materialB, 1u);
    EXPECT_LT(View().Camera().target[0], pairEnd[0]);
    EXPECT_LT(View().Camera().target[1], pairEnd[1]);
}

TEST_F(Level3dWindowTest, TheKeyboardAloneFramesAndMovesTheView) {
    const OrbitCamera framed = View().Camera();
    const std::vector<std::uint8_t> before = window_.Level3d().GlView().Capture();
    for (const WPARAM key : {WPARAM{'W'}, WPARAM{'A'}, WPARAM{'E'}}) {
        SendMessageW(gl_, WM_KEYDOWN, key, 0);
    }
    EXPECT_NE(View().Camera().target, framed.target);
    EXPECT_NE(window_.Level3d().GlView().Capture(), before);
    SendMessageW(gl_, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(View().Camera().target, framed.target);
    EXPECT_EQ(View().Camera().distance, framed.distance);
    EXPECT_EQ(window_.Level3d().GlView().Capture(), before);
    // Escape, through the message loop's keys, closes the window and lets go of the tag.
    MSG escape{gl_, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(window_.TranslateKeys(escape));
    EXPECT_EQ(window_.Level3d().Handle(), nullptr);
    EXPECT_FALSE(View().IsOpen());
}

TEST_F(Level3dWindowTest, FollowsTheNextTagAndShowsTheTextForOneWithNothingToShow) {
    const std::string empty = Narrow(folder_) + "\\empty.scenario_structure_bsp";
    Write(empty, fixture::Tag{});
    Open(empty);
    EXPECT_EQ(Text(level_), L"Level 3D - empty.scenario_structure_bsp");
    ASSERT_FALSE(View().Text().empty());
    EXPECT_EQ(Text(window_.Level3d().Placeholder()), Widen(View().Text()));
    EXPECT_TRUE(IsWindowVisible(window_.Level3d().Placeholder()));
    EXPECT_FALSE(IsWindowVisible(gl_));
    Open(scene_);
    EXPECT_EQ(Text(level_), L"Level 3D - level.scenario_structure_bsp");
    EXPECT_TRUE(IsWindowVisible(gl_));
    EXPECT_FALSE(IsWindowVisible(window_.Level3d().Placeholder()));
}

}  // namespace
}  // namespace quarvel
