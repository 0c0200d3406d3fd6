#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/UvPageModel.h"
#include "frontend/WindowCommands.h"
#include "win32/BaseWindow.h"
#include "win32/GdiObject.h"

namespace quarvel {

// The picture's pixels as a top-down 32-bit DIB wants them: blue, green, red, then a byte
// that GDI ignores.
std::vector<std::uint8_t> DibPixels(const RgbaImage& picture);

// The largest rectangle of the picture's proportions inside `area`, centred in it.
RECT FitInside(const RECT& area, int width, int height);

// A text for a static control: its lines ended by "\r\n".
std::wstring ControlText(const std::string& text);

// `wanted` moved and cut so that it lies inside `work` (a monitor's work area).
RECT FitToWorkArea(const RECT& wanted, const RECT& work);

// View > UV Layout...: a resizable window with the number of the lightmap page in a spin box
// (which holds no item per page, so a tag claiming a million lightmaps opens at once), the
// layers' toggles and "Copy figures", the page's picture scaled to fit (zoom with the wheel,
// pan by dragging, the whole page again on a double click), what lies under the pointer, and
// the figures beneath. It hands the user's gestures to its UvPageModel, draws what the model
// holds and tells it when it is closed. It opens inside its monitor's work area, scaled for the
// monitor's DPI, and follows a move to a monitor of another DPI.
class UvLayoutWindow final : public BaseWindow<UvLayoutWindow>, public UvLayoutPresenter {
public:
    explicit UvLayoutWindow(HINSTANCE instance) : BaseWindow(instance) {}
    ~UvLayoutWindow() override { Close(); }

    void SetOwner(HWND owner) { owner_ = owner; }
    void ShowUvLayout(UvPageModel& pages) override;
    void RedrawUvLayout(UvPageModel& pages) override;
    void Close() { Destroy(); }
    const UvPageModel* Pages() const { return pages_; }
    // Where the page's square lands in the client area.
    RECT PictureSquare() const { return FitInside(PictureArea(), 1, 1); }

private:
    friend class BaseWindow<UvLayoutWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateWindowOnce();
    void Redraw();
    void DrawPage();
    void OnPageTyped();
    void OnLayerToggled(WORD id);
    void CopyFigures();
    // The pointer at a point of the client area: fractions of the picture's square.
    bool Fractions(POINT at, double& across, double& down) const;
    void OnPointer(POINT at);
    void OnWheel(POINT at, int notches);
    void ApplyDpi(UINT dpi);
    void LayOut();
    void PaintPicture();
    RECT PictureArea() const;
    int FiguresHeight() const;

    HWND owner_ = nullptr;
    HWND pagePrefix_ = nullptr;  // "Lightmap_"
    HWND pageNumber_ = nullptr;  // the n, typed or stepped
    HWND pageSpin_ = nullptr;
    HWND pageRange_ = nullptr;  // "(0 to 4)"
    HWND layerBoxes_[4] = {};   // fill, overlap, bleed, density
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
