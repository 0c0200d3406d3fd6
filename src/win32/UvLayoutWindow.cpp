#include "win32/UvLayoutWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "frontend/UvPageModel.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/WindowFont.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.UvLayout";
constexpr WORD kPageNumberId = 100;  // apart from IDOK and IDCANCEL
constexpr WORD kPageSpinId = 101;
// In pixels at 96 DPI.
constexpr int kMargin = 8;
constexpr int kRowHeight = 22;
constexpr int kPrefixWidth = 60;
constexpr int kNumberWidth = 90;
constexpr int kRangeWidth = 160;
constexpr int kLineHeight = 14;
constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 693;
constexpr int kOffsetFromOwner = 24;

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
    RECT at{0, 0, Scaled(kWindowWidth, dpi), Scaled(kWindowHeight, dpi)};
    RECT work{0, 0, at.right, at.bottom};
    if (owner_ != nullptr) {
        RECT owner{};
        GetWindowRect(owner_, &owner);
        OffsetRect(&at, owner.left + Scaled(kOffsetFromOwner, dpi),
                   owner.top + Scaled(kOffsetFromOwner, dpi));
        work = WorkAreaOf(owner_);
    }
    at = FitToWorkArea(at, work);
    return CreateBase({kWindowClass, IDI_QUARVEL, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
                      L"UV Layout", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.left, at.top,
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
    DrawPage();
}

void UvLayoutWindow::DrawPage() {
    const UvLayoutPage* page = pages_->Page();
    dibPixels_ = page ? DibPixels(page->picture) : std::vector<std::uint8_t>();
    SetWindowTextW(figures_, ControlText(pages_->Text()).c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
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

void UvLayoutWindow::ApplyDpi() {
    font_.reset(MakeWindowFont(GetDpiForWindow(hwnd_)));
    for (HWND control : {pagePrefix_, pageNumber_, pageRange_, figures_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    LayOut();
}

LRESULT UvLayoutWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            pagePrefix_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_RIGHT | SS_NOPREFIX);
            SetWindowTextW(pagePrefix_, L"Lightmap_");
            pageNumber_ =
                MakeChild(hwnd_, instance_, WC_EDITW,
                          ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kPageNumberId);
            SendMessageW(pageNumber_, EM_SETLIMITTEXT, 10, 0);
            pageSpin_ = MakeChild(
                hwnd_, instance_, UPDOWN_CLASSW,
                UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, kPageSpinId);
            SendMessageW(pageSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pageNumber_), 0);
            pageRange_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_LEFT | SS_NOPREFIX);
            figures_ = MakeChild(hwnd_, instance_, WC_STATICW, SS_LEFT | SS_NOPREFIX);
            ApplyDpi();
            return 0;
        case WM_DPICHANGED: {
            // The size Windows proposes for the new DPI, kept inside that monitor's work area.
            const auto* proposed = reinterpret_cast<const RECT*>(lParam);
            if (proposed != nullptr) {
                const RECT at = FitToWorkArea(*proposed, WorkAreaOf(hwnd_));
                SetWindowPos(hwnd_, nullptr, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            ApplyDpi();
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
            return 0;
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
            pagePrefix_ = pageNumber_ = pageSpin_ = pageRange_ = figures_ = nullptr;
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// Between the chooser's row and the figures' lines, a margin all round.
RECT UvLayoutWindow::PictureArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const UINT dpi = GetDpiForWindow(hwnd_);
    const int margin = Scaled(kMargin, dpi);
    const LONG top = client.top + 2 * margin + Scaled(kRowHeight, dpi);
    const int figuresHeight = Scaled(kUvFigureLines * kLineHeight, dpi);
    return RECT{client.left + margin, top, client.right - margin,
                std::max(top, client.bottom - 2 * margin - figuresHeight)};
}

void UvLayoutWindow::LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const UINT dpi = GetDpiForWindow(hwnd_);
    const int margin = Scaled(kMargin, dpi);
    const int row = Scaled(kRowHeight, dpi);
    int x = margin;
    const auto place = [&x, margin, row](HWND control, int width) {
        MoveWindow(control, x, margin, width, row, TRUE);
        x += width;
    };
    place(pagePrefix_, Scaled(kPrefixWidth, dpi));
    place(pageNumber_, Scaled(kNumberWidth, dpi));
    // The spin box attaches itself to the edit box's right edge again after a move.
    SendMessageW(pageSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pageNumber_), 0);
    x += margin;
    place(pageRange_, Scaled(kRangeWidth, dpi));
    const RECT picture = PictureArea();
    MoveWindow(figures_, margin, picture.bottom + margin, client.right - 2 * margin,
               client.bottom - picture.bottom - 2 * margin, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void UvLayoutWindow::PaintPicture() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    const UvLayoutPage* page = pages_ != nullptr ? pages_->Page() : nullptr;
    if (page != nullptr && !dibPixels_.empty()) {
        const RgbaImage& picture = page->picture;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;  // rows from the top down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const RECT target = FitInside(PictureArea(), picture.width, picture.height);
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, 0, picture.width, picture.height,
                      dibPixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

}  // namespace quarvel
