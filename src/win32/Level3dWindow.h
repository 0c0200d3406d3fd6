#pragma once

#include <windows.h>

#include <array>
#include <iterator>
#include <string>

#include "frontend/Level3dPresenter.h"
#include "frontend/WindowCommands.h"
#include "win32/BaseWindow.h"
#include "win32/GdiObject.h"
#include "win32/LevelGlView.h"
#include "win32/WindowParts.h"

namespace quarvel {

// View > Level 3D...: a resizable window beside the main one with a toggle per colour mode,
// the level drawn in 3D (LevelGlView) or the text in its place, the mode's legend and what lies
// under the pointer. A click on a surface shows its page in the UV window. It draws what the
// commands' LevelViewModel holds and tells the view when it is closed. Escape closes it.
class Level3dWindow final : public BaseWindow<Level3dWindow>, public Level3dPresenter {
public:
    explicit Level3dWindow(HINSTANCE instance) : BaseWindow(instance), glView_(instance) {}
    ~Level3dWindow() override { Close(); }

    // The main window it opens beside, and the commands a click on a surface goes to.
    void Attach(HWND owner, WindowCommands& commands) {
        owner_ = owner;
        commands_ = &commands;
    }
    void ShowLevel3d(LevelViewModel& view) override;
    void RedrawLevel3d(LevelViewModel& view) override;
    void Close() { Destroy(); }

    LevelGlView& GlView() { return glView_; }
    HWND ModeToggle(ColourMode mode) const { return modeBoxes_[static_cast<std::size_t>(mode)]; }
    HWND Placeholder() const { return placeholder_; }
    HWND PointerLine() const { return pointer_; }
    // The legend as painted: each entry's text, then the mode's note or the renderer's failure.
    const std::wstring& LegendText() const { return legendText_; }

private:
    friend class BaseWindow<Level3dWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateWindowOnce();
    void CreateControls();
    void OnCommand(WORD id, WORD notification);
    void Redraw();
    void ShowTexts();
    void ApplyDpi(UINT dpi);
    void LayOut();
    void PaintLegend(HDC dc) const;
    RECT LegendArea() const;
    int Scaled(int pixels) const { return ScaledForDpi(pixels, dpi_); }

    HWND owner_ = nullptr;
    WindowCommands* commands_ = nullptr;
    LevelViewModel* view_ = nullptr;
    LevelGlView glView_;
    std::array<HWND, std::size(kColourModes)> modeBoxes_{};  // in kColourModes' order
    HWND placeholder_ = nullptr;                             // the text in place of the view
    HWND pointer_ = nullptr;  // the material, page and chart under the pointer
    GdiObject<HFONT> font_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int lineHeight_ = 0;
    int rowHeight_ = 0;
    std::wstring legendText_;
    std::wstring shownPointer_;
};

}  // namespace quarvel
