#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"
#include "frontend/WindowCommands.h"
#include "win32/BaseWindow.h"
#include "win32/CulpritList.h"
#include "win32/GdiObject.h"
#include "win32/UvPageChooser.h"
#include "win32/WindowParts.h"

namespace quarvel {

// View > UV Layout...: a resizable window with the number of the lightmap page in a spin box
// (UvPageChooser), the layers' toggles and "Copy figures", the page's picture scaled to fit
// (zoom with the wheel, pan by dragging, the whole page again on a double click), what lies
// under the pointer, the page's culprit pairs and the figures beneath. It hands the user's gestures
// to its UvPageModel, draws what the model holds and tells it when it is closed. It opens beside
// the main window, scaled for its DPI and inside its monitor's work area, and follows a move to a
// monitor of another DPI. Escape closes it.
class UvLayoutWindow final : public BaseWindow<UvLayoutWindow>, public UvLayoutPresenter {
public:
    explicit UvLayoutWindow(HINSTANCE instance) : BaseWindow(instance) {}
    ~UvLayoutWindow() override { Close(); }

    void SetOwner(HWND owner) { owner_ = owner; }
    // Called after the chart under the pointer may have changed, for the 3D view to follow.
    void SetPointerMoved(std::function<void()> moved) { pointerMoved_ = std::move(moved); }
    // Called with the culprit pair chosen in the list.
    void SetCulpritChosen(std::function<void(std::size_t)> chosen) {
        culpritChosen_ = std::move(chosen);
    }
    const CulpritList& Culprits() const { return culprits_; }
    void ShowUvLayout(UvPageModel& pages) override;
    void RedrawUvLayout(UvPageModel& pages) override;
    void Close() { Destroy(); }
    const UvPageModel* Pages() const { return pages_; }
    // Where the page's square lands in the client area.
    RECT PictureSquare() const;

private:
    friend class BaseWindow<UvLayoutWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WORD id, WORD notification);

    bool CreateWindowOnce();
    void CreateControls();
    void Redraw();
    void DrawPage();
    void OnPageChosen();
    void OnLayerToggled(WORD id);
    // The pointer at a point of the client area: fractions of the picture's square.
    bool Fractions(POINT at, double& across, double& down) const;
    void OnPointer(POINT at);
    void OnWheel(POINT at, int notches);
    void ApplyDpi(UINT dpi);
    void LayOut();
    void OnPaint();
    RECT PictureArea() const;
    int FiguresHeight() const;
    int CulpritsHeight() const;  // the list's and the margin beneath it
    int Scaled(int pixels) const { return ScaledForDpi(pixels, dpi_); }

    HWND owner_ = nullptr;
    std::function<void()> pointerMoved_;
    std::function<void(std::size_t)> culpritChosen_;
    CulpritList culprits_;
    UvPageChooser chooser_;
    std::array<HWND, std::size(frontend::kUvLayers)> layerBoxes_{};  // in the table's order
    HWND copyButton_ = nullptr;
    HWND pointer_ = nullptr;  // the material and chart under the pointer
    HWND figures_ = nullptr;
    GdiObject<HFONT> font_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;  // the monitor's, as WM_DPICHANGED gives it
    int lineHeight_ = 0;                  // of a line of font_, as a static draws it
    int rowHeight_ = 0;
    int prefixWidth_ = 0;
    int toggleWidth_ = 0;
    int copyWidth_ = 0;
    int figuresHeight_ = 0;  // as last laid out

    UvPageModel* pages_ = nullptr;
    std::vector<std::uint8_t> dibPixels_;  // the page's picture as GDI takes it
    std::uint64_t drawnVersion_ = 0;
    UvShownPart paintedPart_;
    std::wstring shownPointer_;  // the texts the statics hold
    std::wstring shownFigures_;
    std::optional<POINT> dragFrom_;
    bool trackingLeave_ = false;
};

}  // namespace quarvel
