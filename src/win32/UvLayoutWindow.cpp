#include "win32/UvLayoutWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"
#include "platform/WideText.h"
#include "resource.h"
#include "text/Names.h"
#include "win32/WindowFont.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.UvLayout";
constexpr WORD kPageNumberId = 100;  // apart from IDOK and IDCANCEL
constexpr WORD kPageSpinId = 101;
constexpr WORD kFirstLayerId = 110;  // fill, overlap, bleed, density: 110 to 113
constexpr WORD kCopyId = 114;
constexpr auto& kLayers = frontend::kUvLayers;
// In pixels at 96 DPI; the widths and heights are the least, a larger font gets more.
constexpr int kToggleWidth = 80;
constexpr int kCopyWidth = 100;
constexpr int kMargin = 8;
constexpr int kRowHeight = 22;
constexpr int kRowPadding = 6;  // around a row's text, and between a button's edges and its text
constexpr int kPrefixWidth = 60;
constexpr int kNumberWidth = 90;
constexpr int kRangeWidth = 160;

int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

HWND MakeChild(HWND parent, HINSTANCE instance, const wchar_t* windowClass, DWORD style,
               WORD id = 0) {
    return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

}  // namespace

std::vector<std::uint8_t> DibPixels(const RgbaImage& picture) {
    std::vector<std::uint8_t> pixels(picture.pixels.size());
    for (std::size_t at = 0; at + 3 < picture.pixels.size(); at += 4) {
        pixels[at + 0] = picture.pixels[at + 2];
        pixels[at + 1] = picture.pixels[at + 1];
        pixels[at + 2] = picture.pixels[at + 0];
        pixels[at + 3] = 0;
    }
    return pixels;
}

RECT FitInside(const RECT& area, int width, int height) {
    const std::int64_t areaWidth = std::max<std::int64_t>(0, area.right - area.left);
    const std::int64_t areaHeight = std::max<std::int64_t>(0, area.bottom - area.top);
    if (width <= 0 || height <= 0) return RECT{area.left, area.top, area.left, area.top};
    std::int64_t fitWidth = areaWidth;
    std::int64_t fitHeight = areaWidth * height / width;
    if (fitHeight > areaHeight) {
        fitHeight = areaHeight;
        fitWidth = areaHeight * width / height;
    }
    const auto left = static_cast<LONG>(area.left + (areaWidth - fitWidth) / 2);
    const auto top = static_cast<LONG>(area.top + (areaHeight - fitHeight) / 2);
    return RECT{left, top, left + static_cast<LONG>(fitWidth), top + static_cast<LONG>(fitHeight)};
}

RECT FitToWorkArea(const RECT& wanted, const RECT& work) {
    const LONG width = std::min(wanted.right - wanted.left, work.right - work.left);
    const LONG height = std::min(wanted.bottom - wanted.top, work.bottom - work.top);
    const LONG left = std::clamp(wanted.left, work.left, work.right - width);
    const LONG top = std::clamp(wanted.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

std::wstring ControlText(const std::string& text) {
    std::wstring lines;
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

void UvLayoutWindow::ShowUvLayout(UvPageModel& pages) {
    if (!CreateWindowOnce()) return;
    pages_ = &pages;
    Redraw();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(pageNumber_);
}

void UvLayoutWindow::RedrawUvLayout(UvPageModel& pages) {
    if (hwnd_ == nullptr) return;
    pages_ = &pages;
    Redraw();
}

// Beside the main window, at the main window's DPI, and inside its monitor's work area.
bool UvLayoutWindow::CreateWindowOnce() {
    if (hwnd_ != nullptr) return true;
    const UINT dpi = owner_ != nullptr ? GetDpiForWindow(owner_) : USER_DEFAULT_SCREEN_DPI;
    RECT at{0, 0, Scaled(frontend::kUvWindowWidth, dpi), Scaled(frontend::kUvWindowHeight, dpi)};
    RECT work{0, 0, at.right, at.bottom};
    if (owner_ != nullptr) {
        RECT owner{};
        GetWindowRect(owner_, &owner);
        OffsetRect(&at, owner.left + Scaled(frontend::kUvOffsetFromOwner, dpi),
                   owner.top + Scaled(frontend::kUvOffsetFromOwner, dpi));
        work = WorkAreaOf(owner_);
    }
    at = FitToWorkArea(at, work);
    return CreateBase(
        {kWindowClass, IDI_QUARVEL, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), CS_DBLCLKS},
        Widen(frontend::kUvTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.left, at.top,
        at.right - at.left, at.bottom - at.top, owner_);
}

void UvLayoutWindow::Redraw() {
    SetWindowTextW(hwnd_, Widen(pages_->Title()).c_str());
    // The range runs backwards, so that Down steps to the next page as in a list.
    const std::int32_t last = std::max(0, pages_->PageCount() - 1);
    SendMessageW(pageSpin_, UDM_SETRANGE32, static_cast<WPARAM>(last), 0);
    SendMessageW(pageSpin_, UDM_SETPOS32, 0, std::max(0, pages_->CurrentPage()));
    EnableWindow(pageNumber_, pages_->PageCount() > 0);
    EnableWindow(pageSpin_, pages_->PageCount() > 0);
    SetWindowTextW(pageRange_, Widen(UvPageRangeText(pages_->PageCount())).c_str());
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

void UvLayoutWindow::OnLayerToggled(WORD id) {
    if (pages_ == nullptr) return;
    const std::size_t at = id - kFirstLayerId;
    pages_->SetShown(kLayers[at].layer,
                     SendMessageW(layerBoxes_[at], BM_GETCHECK, 0, 0) == BST_CHECKED);
    DrawPage();
}

// The figures as Unicode text, with the system's line ends.
void UvLayoutWindow::CopyFigures() {
    if (pages_ == nullptr) return;
    const std::wstring text = ControlText(pages_->FiguresToCopy());
    if (text.empty() || !OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes); memory != nullptr) {
        if (void* at = GlobalLock(memory); at != nullptr) {
            std::memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it has taken it.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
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
}

void UvLayoutWindow::OnWheel(POINT at, int notches) {
    double across = 0;
    double down = 0;
    if (pages_ == nullptr || notches == 0 || !Fractions(at, across, down)) return;
    pages_->ZoomAt(across, down, notches);
    pages_->PointAt(across, down);
    DrawPage();
}

// A number typed or stepped to: a page of the tag is shown; anything else waits for more keys.
void UvLayoutWindow::OnPageTyped() {
    if (pages_ == nullptr) return;
    wchar_t text[16] = {};
    GetWindowTextW(pageNumber_, text, 16);
    std::int64_t number = 0;
    int digits = 0;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        if (*c < L'0' || *c > L'9' || ++digits > 10) return;
        number = number * 10 + (*c - L'0');
    }
    if (digits == 0 || number >= pages_->PageCount()) return;
    const std::int32_t before = pages_->CurrentPage();
    pages_->ChoosePage(static_cast<std::int32_t>(number));
    if (pages_->CurrentPage() != before) DrawPage();
}

// The rows, the prefix and the figures' lines take the font's own measures at this DPI, so that
// no text is cut whatever face and size the system's message font has.
void UvLayoutWindow::ApplyDpi(UINT newDpi) {
    dpi_ = newDpi == 0 ? USER_DEFAULT_SCREEN_DPI : newDpi;
    const UINT dpi = dpi_;
    font_.reset(MakeWindowFont(dpi));
    lineHeight_ = static_cast<int>(TextSize(hwnd_, font_.get(), L"Xg").cy);
    rowHeight_ = std::max(Scaled(kRowHeight, dpi), lineHeight_ + 2 * Scaled(kRowPadding, dpi));
    const auto width = [this](const wchar_t* text) {
        return static_cast<int>(TextSize(hwnd_, font_.get(), text).cx);
    };
    const int padding = Scaled(kRowPadding, dpi);
    prefixWidth_ = std::max(Scaled(kPrefixWidth, dpi),
                            width(Widen(kLightmapGroupPrefix).c_str()) + padding / 2);
    toggleWidth_ = Scaled(kToggleWidth, dpi);
    for (const frontend::LayerToggle& toggle : kLayers) {
        toggleWidth_ = std::max(toggleWidth_, GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) +
                                                  width(Widen(toggle.text).c_str()) + 2 * padding);
    }
    copyWidth_ = std::max(Scaled(kCopyWidth, dpi),
                          width(Widen(frontend::kUvCopy.text).c_str()) + 2 * padding);
    for (HWND control : {pagePrefix_, pageNumber_, pageRange_, layerBoxes_[0], layerBoxes_[1],
                         layerBoxes_[2], layerBoxes_[3], copyButton_, pointer_, figures_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    LayOut();
}

LRESULT UvLayoutWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            pagePrefix_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_RIGHT | SS_NOPREFIX);
            SetWindowTextW(pagePrefix_, Widen(kLightmapGroupPrefix).c_str());
            pageNumber_ =
                MakeChild(hwnd_, instance_, WC_EDITW,
                          ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kPageNumberId);
            SendMessageW(pageNumber_, EM_SETLIMITTEXT, 10, 0);
            pageSpin_ = MakeChild(
                hwnd_, instance_, UPDOWN_CLASSW,
                UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, kPageSpinId);
            SendMessageW(pageSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pageNumber_), 0);
            pageRange_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_LEFT | SS_NOPREFIX);
            for (std::size_t at = 0; at < std::size(kLayers); ++at) {
                layerBoxes_[at] =
                    MakeChild(hwnd_, instance_, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP,
                              static_cast<WORD>(kFirstLayerId + at));
                SetWindowTextW(layerBoxes_[at], Widen(kLayers[at].text).c_str());
            }
            copyButton_ =
                MakeChild(hwnd_, instance_, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, kCopyId);
            SetWindowTextW(copyButton_, Widen(frontend::kUvCopy.text).c_str());
            pointer_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_LEFT | SS_NOPREFIX);
            figures_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_LEFT | SS_NOPREFIX);
            ApplyDpi(GetDpiForWindow(hwnd_));
            return 0;
        case WM_DPICHANGED: {
            // The size Windows proposes for the new DPI, kept inside that monitor's work area.
            const auto* proposed = reinterpret_cast<const RECT*>(lParam);
            if (proposed != nullptr) {
                const RECT at = FitToWorkArea(*proposed, WorkAreaOf(hwnd_));
                SetWindowPos(hwnd_, nullptr, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            ApplyDpi(HIWORD(wParam));
            return 0;
        }
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_SETFOCUS:
            SetFocus(pageNumber_);  // the arrow keys page through the lightmaps
            return 0;
        case WM_COMMAND:
            // Escape, through the message loop's dialog keys, closes the window as it would a
            // dialog.
            if (LOWORD(wParam) == IDCANCEL) {
                DestroyWindow(hwnd_);
                return 0;
            }
            if (LOWORD(wParam) == kPageNumberId && HIWORD(wParam) == EN_CHANGE) OnPageTyped();
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstLayerId &&
                LOWORD(wParam) < kFirstLayerId + std::size(kLayers)) {
                OnLayerToggled(LOWORD(wParam));
            }
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kCopyId) CopyFigures();
            return 0;
        case WM_MOUSEMOVE:
            OnPointer({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            if (pages_ != nullptr && !dragFrom_) {
                pages_->PointerLeft();
                DrawPage();
            }
            return 0;
        case WM_LBUTTONDOWN:
            dragFrom_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetCapture(hwnd_);
            return 0;
        case WM_LBUTTONUP:
            dragFrom_.reset();
            ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            dragFrom_.reset();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (pages_ != nullptr) {
                pages_->ShowWholePage();
                DrawPage();
            }
            return 0;
        case WM_MOUSEWHEEL: {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // on the screen
            ScreenToClient(hwnd_, &at);
            OnWheel(at, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        case WM_PAINT:
            PaintPicture();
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
            pagePrefix_ = pageNumber_ = pageSpin_ = pageRange_ = copyButton_ = pointer_ = figures_ =
                nullptr;
            std::fill(std::begin(layerBoxes_), std::end(layerBoxes_), nullptr);
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// Between the chooser's row and the figures' lines, a margin all round.
RECT UvLayoutWindow::PictureArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const UINT dpi = dpi_;
    const int margin = Scaled(kMargin, dpi);
    const LONG top = client.top + 3 * margin + 2 * rowHeight_;
    const int belowHeight = lineHeight_ + figuresHeight_;  // the pointer's line, the figures
    return RECT{client.left + margin, top, client.right - margin,
                std::max(top, client.bottom - 2 * margin - belowHeight)};
}

// The figures' lines as the static shows them at the window's width, and never less than a
// page's count of them, so that the picture keeps its size from page to page.
int UvLayoutWindow::FiguresHeight() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = static_cast<int>(client.right) - 2 * Scaled(kMargin, dpi_);
    const int shown =
        width > 0 ? static_cast<int>(TextSize(hwnd_, font_.get(), shownFigures_.c_str(), width).cy)
                  : 0;
    return std::max(kUvFigureLines * lineHeight_, shown);
}

void UvLayoutWindow::LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const UINT dpi = dpi_;
    const int margin = Scaled(kMargin, dpi);
    const int row = rowHeight_;
    int x = margin;
    const auto place = [&x, margin, row](HWND control, int width) {
        MoveWindow(control, x, margin, width, row, TRUE);
        x += width;
    };
    place(pagePrefix_, prefixWidth_);
    place(pageNumber_, Scaled(kNumberWidth, dpi));
    // The spin box attaches itself to the edit box's right edge again after a move.
    SendMessageW(pageSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pageNumber_), 0);
    x += margin;
    place(pageRange_, Scaled(kRangeWidth, dpi));
    // The second row: the layers' toggles, and "Copy figures" at the right.
    const int secondRow = 2 * margin + row;
    x = margin;
    for (HWND box : layerBoxes_) {
        MoveWindow(box, x, secondRow, toggleWidth_, row, TRUE);
        x += toggleWidth_;
    }
    MoveWindow(copyButton_, std::max(x, static_cast<int>(client.right) - margin - copyWidth_),
               secondRow, copyWidth_, row, TRUE);
    figuresHeight_ = FiguresHeight();
    const RECT picture = PictureArea();
    const int line = lineHeight_;
    MoveWindow(pointer_, margin, picture.bottom + margin, client.right - 2 * margin, line, TRUE);
    MoveWindow(figures_, margin, picture.bottom + margin + line, client.right - 2 * margin,
               client.bottom - picture.bottom - 2 * margin - line, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void UvLayoutWindow::PaintPicture() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    const RgbaImage* shownPicture = pages_ != nullptr ? pages_->Picture() : nullptr;
    if (shownPicture != nullptr && !dibPixels_.empty()) {
        const RgbaImage& picture = *shownPicture;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;  // rows from the top down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const RECT target = FitInside(PictureArea(), picture.width, picture.height);
        // StretchDIBits counts a source rectangle's rows from the bottom of the picture even
        // when its rows are stored from the top, so the row given is that of the part's bottom
        // edge.
        const frontend::PictureRect source =
            frontend::ShownSourceRect(pages_->Shown(), picture.width, picture.height);
        const int sourceLeft = static_cast<int>(std::lround(source.left));
        const int sourceTop =
            static_cast<int>(std::lround(picture.height - source.top - source.height));
        const int sourceSide = std::max(1, static_cast<int>(std::lround(source.width)));
        SetStretchBltMode(dc, frontend::SmoothsPicture(pages_->Zoom()) ? HALFTONE : COLORONCOLOR);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, target.left, target.top, target.right - target.left,
                      target.bottom - target.top, sourceLeft, sourceTop, sourceSide, sourceSide,
                      dibPixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

}  // namespace quarvel
