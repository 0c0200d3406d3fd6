#include "win32/UvLayoutWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/WideText.h"
#include "resource.h"
#include "text/Names.h"
#include "win32/ControlText.h"
#include "win32/UvPicturePaint.h"
#include "win32/WindowFont.h"
#include "win32/WindowParts.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.UvLayout";
constexpr WORD kPageNumberId = 100;  // apart from IDOK and IDCANCEL
constexpr WORD kPageSpinId = 101;
constexpr WORD kFirstLayerId = 110;  // the toggles in the table's order from here on
constexpr WORD kCopyId = 120;
constexpr WORD kCulpritsId = 121;
constexpr int kCulpritLines = 4;  // the culprit list's height in lines
constexpr auto& kLayers = frontend::kUvLayers;
constexpr const frontend::UvRowMeasures& kRows = frontend::kUvRows;

}  // namespace

void UvLayoutWindow::ShowUvLayout(UvPageModel& pages) {
    if (!CreateWindowOnce()) return;
    pages_ = &pages;
    Redraw();
    ShowInFront(hwnd_, chooser_.Number());
}

void UvLayoutWindow::RedrawUvLayout(UvPageModel& pages) {
    if (hwnd_ == nullptr) return;
    pages_ = &pages;
    Redraw();
}

// Beside the main window, at the main window's DPI, inside its monitor's work area.
bool UvLayoutWindow::CreateWindowOnce() {
    if (hwnd_ != nullptr) return true;
    dpi_ = owner_ != nullptr ? GetDpiForWindow(owner_) : USER_DEFAULT_SCREEN_DPI;
    frontend::ScreenRect at{0, 0, Scaled(frontend::kUvWindowWidth),
                            Scaled(frontend::kUvWindowHeight)};
    if (owner_ != nullptr) {
        RECT owner{};
        GetWindowRect(owner_, &owner);
        at = frontend::UvWindowPlace(ToScreenRect(owner), WorkAreaOf(owner_), at.width, at.height,
                                     Scaled(frontend::kUvWindowLeastWidth),
                                     Scaled(frontend::kUvWindowGap));
    }
    return CreateBase(
        {kWindowClass, IDI_QUARVEL, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), CS_DBLCLKS},
        Widen(frontend::kUvTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.left, at.top,
        at.width, at.height, owner_);
}

// The controls from the front-end table, in the order Tab visits them, as frmMain makes the
// design's.
void UvLayoutWindow::CreateControls() {
    chooser_.Create(hwnd_, instance_, kPageNumberId, kPageSpinId);
    for (std::size_t at = 0; at < std::size(kLayers); ++at) {
        layerBoxes_[at] =
            MakeChild(hwnd_, instance_, WC_BUTTONW, kLayers[at].text, BS_AUTOCHECKBOX | WS_TABSTOP,
                      static_cast<WORD>(kFirstLayerId + at));
    }
    copyButton_ = MakeChild(hwnd_, instance_, WC_BUTTONW, frontend::kUvCopy.text,
                            BS_PUSHBUTTON | WS_TABSTOP, kCopyId);
    culprits_.Create(hwnd_, instance_, kCulpritsId);
    pointer_ = MakeChild(hwnd_, instance_, WC_STATICW, "", SS_LEFT | SS_NOPREFIX);
    figures_ = MakeChild(hwnd_, instance_, WC_STATICW, "", SS_LEFT | SS_NOPREFIX);
}

void UvLayoutWindow::Redraw() {
    SetWindowTextW(hwnd_, Widen(pages_->Title()).c_str());
    chooser_.Show(pages_->PageCount(), pages_->CurrentPage());
    drawnVersion_ = pages_->PictureVersion() - 1;  // whatever was drawn, draw this tag's
    DrawPage();
}

// The toggles show the pages' layers (density may have switched the fill), the picture is
// converted when it changed, and the texts are the pages'.
void UvLayoutWindow::DrawPage() {
    for (std::size_t at = 0; at < std::size(kLayers); ++at) {
        SendMessageW(layerBoxes_[at], BM_SETCHECK,
                     pages_->Shows(kLayers[at].layer) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    const UvShownPart& shown = pages_->Shown();
    const bool moved = shown.left != paintedPart_.left || shown.bottom != paintedPart_.bottom ||
                       shown.side != paintedPart_.side;
    const bool changed = pages_->PictureVersion() != drawnVersion_;
    if (changed) {
        const RgbaImage* picture = pages_->Picture();
        dibPixels_ = picture ? DibPixels(*picture) : std::vector<std::uint8_t>();
        drawnVersion_ = pages_->PictureVersion();
    }
    EnableWindow(copyButton_, pages_->Picture() != nullptr);
    culprits_.Fill(*pages_);
    // A static control repaints whenever it is given a text: only a new one is given.
    const auto show = [](HWND control, std::wstring text, std::wstring& shown) {
        if (text == shown) return;
        SetWindowTextW(control, text.c_str());
        shown = std::move(text);
    };
    show(pointer_, Widen(pages_->PointerText()), shownPointer_);
    show(figures_, ControlText(pages_->Text()), shownFigures_);
    // A line too long for the window is broken in two: the figures take the room they need.
    if (FiguresHeight() != figuresHeight_) LayOut();
    // A pointer that only moves over the page repaints nothing.
    if (changed || moved) {
        paintedPart_ = shown;
        RECT picture = PictureArea();
        InvalidateRect(hwnd_, &picture, dibPixels_.empty());
    }
}

// A number typed or stepped to shows its page, the last one for a number past it.
void UvLayoutWindow::OnPageChosen() {
    if (pages_ == nullptr) return;
    const std::int32_t page = chooser_.Chosen();
    if (page < 0 || page == pages_->CurrentPage()) return;
    pages_->ChoosePage(page);
    DrawPage();
}

void UvLayoutWindow::OnLayerToggled(WORD id) {
    if (pages_ == nullptr) return;
    const std::size_t at = id - kFirstLayerId;
    pages_->SetShown(kLayers[at].layer,
                     SendMessageW(layerBoxes_[at], BM_GETCHECK, 0, 0) == BST_CHECKED);
    DrawPage();
}

RECT UvLayoutWindow::PictureSquare() const {
    return FitInside(PictureArea(), 1, 1);
}

bool UvLayoutWindow::Fractions(POINT at, double& across, double& down) const {
    const RECT square = PictureSquare();
    const LONG side = square.right - square.left;
    if (side <= 0) return false;
    across = static_cast<double>(at.x - square.left) / side;
    down = static_cast<double>(at.y - square.top) / side;
    return true;
}

void UvLayoutWindow::OnPointer(POINT at) {
    double across = 0;
    double down = 0;
    if (pages_ == nullptr || !Fractions(at, across, down)) return;
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    if (dragFrom_) {
        double fromAcross = 0;
        double fromDown = 0;
        Fractions(*dragFrom_, fromAcross, fromDown);
        dragFrom_ = at;
        pages_->PanBy(across - fromAcross, down - fromDown);
    }
    pages_->PointAt(across, down);
    DrawPage();
    if (pointerMoved_) pointerMoved_();
}

void UvLayoutWindow::OnWheel(POINT at, int notches) {
    double across = 0;
    double down = 0;
    if (pages_ == nullptr || notches == 0 || !Fractions(at, across, down)) return;
    pages_->ZoomAt(across, down, notches);
    pages_->PointAt(across, down);
    DrawPage();
    if (pointerMoved_) pointerMoved_();
}

// The rows, the prefix and the figures' lines take the font's own measures at this DPI, so that
// no text is cut whatever face and size the system's message font has.
void UvLayoutWindow::ApplyDpi(UINT newDpi) {
    dpi_ = newDpi == 0 ? USER_DEFAULT_SCREEN_DPI : newDpi;
    font_.reset(MakeWindowFont(dpi_));
    lineHeight_ = static_cast<int>(TextSize(hwnd_, font_.get(), L"Xg").cy);
    const int padding = Scaled(kRows.rowPadding);
    rowHeight_ = std::max(Scaled(kRows.rowHeight), lineHeight_ + 2 * padding);
    const auto width = [this](const char* text) {
        return static_cast<int>(TextSize(hwnd_, font_.get(), Widen(text).c_str()).cx);
    };
    prefixWidth_ = std::max(Scaled(kRows.prefixWidth), width(kLightmapGroupPrefix) + padding / 2);
    toggleWidth_ = Scaled(kRows.toggleWidth);
    for (const frontend::LayerToggle& toggle : kLayers) {
        toggleWidth_ = std::max(toggleWidth_, GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) +
                                                  width(toggle.text) + 2 * padding);
    }
    copyWidth_ = std::max(Scaled(kRows.copyWidth), width(frontend::kUvCopy.text) + 2 * padding);
    chooser_.SetFont(font_.get());
    culprits_.SetFont(font_.get());
    for (HWND control : layerBoxes_) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    for (HWND control : {copyButton_, pointer_, figures_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    LayOut();
}

LRESULT UvLayoutWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (OnMouse(message, wParam, lParam)) return 0;
    switch (message) {
        case WM_CREATE:
            CreateControls();
            ApplyDpi(GetDpiForWindow(hwnd_));
            return 0;
        case WM_DPICHANGED: {
            MoveToProposedPlace(hwnd_, lParam);
            ApplyDpi(HIWORD(wParam));
            return 0;
        }
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_SETFOCUS:
            SetFocus(chooser_.Number());  // the arrow keys page through the lightmaps
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_DESTROY:
            // The pages let go of the tag; the picture's pixels go with them.
            if (pages_ != nullptr) pages_->Close();
            pages_ = nullptr;
            dibPixels_.clear();
            return 0;
        case WM_NCDESTROY:
            shownPointer_.clear();
            shownFigures_.clear();
            chooser_.Forget();
            culprits_.Forget();
            copyButton_ = pointer_ = figures_ = nullptr;
            layerBoxes_.fill(nullptr);
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void UvLayoutWindow::OnCommand(WORD id, WORD notification) {
    // Escape, through the message loop's dialog keys, closes the window as it would a dialog.
    if (id == IDCANCEL) {
        DestroyWindow(hwnd_);
    } else if (id == kPageNumberId && notification == EN_CHANGE) {
        OnPageChosen();
    } else if (notification == BN_CLICKED && id >= kFirstLayerId &&
               id < kFirstLayerId + std::size(kLayers)) {
        OnLayerToggled(id);
    } else if (notification == BN_CLICKED && id == kCopyId && pages_ != nullptr) {
        CopyToClipboard(hwnd_, ControlText(pages_->FiguresToCopy()));
    } else if (id == kCulpritsId && notification == LBN_SELCHANGE && culpritChosen_ &&
               culprits_.Chosen() >= 0) {
        culpritChosen_(static_cast<std::size_t>(culprits_.Chosen()));
    }
}

// The pointer over the picture: what lies under it, dragging, the wheel and a double click.
bool UvLayoutWindow::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE:
            OnPointer(at);
            return true;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            if (pages_ != nullptr && !dragFrom_) {
                pages_->PointerLeft();
                DrawPage();
                if (pointerMoved_) pointerMoved_();
            }
            return true;
        case WM_LBUTTONDOWN:
            dragFrom_ = at;
            SetCapture(hwnd_);
            return true;
        case WM_LBUTTONUP:
            dragFrom_.reset();
            ReleaseCapture();
            return true;
        case WM_CAPTURECHANGED:
            dragFrom_.reset();
            return true;
        case WM_LBUTTONDBLCLK:
            if (pages_ != nullptr) {
                pages_->ShowWholePage();
                DrawPage();
            }
            return true;
        case WM_MOUSEWHEEL: {
            POINT inside = at;  // on the screen
            ScreenToClient(hwnd_, &inside);
            OnWheel(inside, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return true;
        }
        default:
            return false;
    }
}

// Between the chooser's row and the figures' lines, a margin all round.
RECT UvLayoutWindow::PictureArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int margin = Scaled(kRows.margin);
    const LONG top = client.top + 3 * margin + 2 * rowHeight_;
    // The pointer's line, the culprits and the figures.
    const int belowHeight = lineHeight_ + CulpritsHeight() + figuresHeight_;
    return RECT{client.left + margin, top, client.right - margin,
                std::max(top, client.bottom - 2 * margin - belowHeight)};
}

int UvLayoutWindow::CulpritsHeight() const {
    return kCulpritLines * lineHeight_ + Scaled(kRows.margin);
}

// The figures' lines as the static shows them at the window's width, and never less than a
// page's count of them, so that the picture keeps its size from page to page.
int UvLayoutWindow::FiguresHeight() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = static_cast<int>(client.right) - 2 * Scaled(kRows.margin);
    const int shown =
        width > 0 ? static_cast<int>(TextSize(hwnd_, font_.get(), shownFigures_.c_str(), width).cy)
                  : 0;
    return std::max(kUvFigureLines * lineHeight_, shown);
}

void UvLayoutWindow::LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int margin = Scaled(kRows.margin);
    const int row = rowHeight_;
    chooser_.Place(margin, margin, row, prefixWidth_, Scaled(kRows.numberWidth), margin,
                   Scaled(kRows.rangeWidth));
    // The second row: the layers' toggles, and "Copy figures" at the right.
    const int secondRow = 2 * margin + row;
    int x = margin;
    for (HWND box : layerBoxes_) {
        MoveWindow(box, x, secondRow, toggleWidth_, row, TRUE);
        x += toggleWidth_;
    }
    MoveWindow(copyButton_, std::max(x, static_cast<int>(client.right) - margin - copyWidth_),
               secondRow, copyWidth_, row, TRUE);
    figuresHeight_ = FiguresHeight();
    const RECT picture = PictureArea();
    const int line = lineHeight_;
    const int width = client.right - 2 * margin;
    MoveWindow(pointer_, margin, picture.bottom + margin, width, line, TRUE);
    culprits_.Place(margin, picture.bottom + margin + line, width, CulpritsHeight() - margin);
    const int figuresTop = picture.bottom + margin + line + CulpritsHeight();
    MoveWindow(figures_, margin, figuresTop, width, client.bottom - figuresTop - margin, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void UvLayoutWindow::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    const RgbaImage* picture = pages_ != nullptr ? pages_->Picture() : nullptr;
    if (picture != nullptr && !dibPixels_.empty()) {
        PaintPicture(dc, PictureArea(), *picture, dibPixels_, pages_->Shown(), pages_->Zoom());
    }
    EndPaint(hwnd_, &paint);
}

}  // namespace quarvel
