#include "win32/UvLayoutWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "frontend/FailureText.h"
#include "frontend/Version.h"
#include "platform/WideText.h"
#include "win32/WindowProcedure.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.UvLayout";
constexpr WORD kPageChoiceId = 100;  // apart from IDOK and IDCANCEL
constexpr int kMargin = 8;
constexpr int kChoiceHeight = 200;  // the dropped-down list's room, not the closed box
constexpr int kFiguresLines = 10;

std::wstring FileNameOf(const std::string& path) {
    const std::wstring wide = Widen(path);
    const std::size_t slash = wide.find_last_of(L"\\/");
    return slash == std::wstring::npos ? wide : wide.substr(slash + 1);
}

std::wstring Line(const wchar_t* name, std::int64_t value) {
    return std::wstring(name) + L": " + std::to_wstring(value) + L"\r\n";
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

std::wstring FiguresText(const UvLayoutStats& stats) {
    wchar_t percent[32];
    std::swprintf(percent, 32, L"%.2f", stats.overlapPercent);
    return Line(L"Materials", stats.materials) + Line(L"Vertices", stats.vertices) +
           Line(L"Triangles", stats.triangles) + Line(L"Covered texels", stats.coveredTexels) +
           Line(L"Overlap texels", stats.overlapTexels) + L"Overlap: " + percent + L" %\r\n" +
           Line(L"Overlapping triangles", stats.overlappingTriangles) +
           Line(L"Vertices outside the page", stats.outsideUv) +
           Line(L"Triangles without UV", stats.noUvTriangles) +
           Line(L"Degenerate triangles", stats.degenerate);
}

void UvLayoutWindow::ShowUvLayout(const LoadedTag& tag, const std::string& path) {
    if (!CreateWindowOnce()) return;
    tag_ = &tag;
    SetWindowTextW(hwnd_, (L"UV Layout - " + FileNameOf(path)).c_str());
    FillPageChoice();
    ShowPage(0);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(pageChoice_);
}

void UvLayoutWindow::Close() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    tag_ = nullptr;
    page_.reset();
    dibPixels_.clear();
}

bool UvLayoutWindow::CreateWindowOnce() {
    if (hwnd_ != nullptr) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &RouteMessage<UvLayoutWindow>;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists

    const UINT dpi = owner_ != nullptr ? GetDpiForWindow(owner_) : USER_DEFAULT_SCREEN_DPI;
    const int side = MulDiv(520, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    hwnd_ = CreateWindowExW(0, kWindowClass, L"UV Layout", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, side, side + side / 3, owner_, nullptr,
                            instance_, this);
    return hwnd_ != nullptr;
}

void UvLayoutWindow::FillPageChoice() {
    SendMessageW(pageChoice_, CB_RESETCONTENT, 0, 0);
    for (std::int32_t lightmap = 0; lightmap < tag_->set.lightmapCount; ++lightmap) {
        const std::wstring name = L"Lightmap_" + std::to_wstring(lightmap);
        SendMessageW(pageChoice_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageW(pageChoice_, CB_SETCURSEL, 0, 0);
}

void UvLayoutWindow::ShowPage(std::int32_t lightmap) {
    page_.reset();
    dibPixels_.clear();
    if (tag_ == nullptr || tag_->set.lightmapCount == 0) {
        SetWindowTextW(figures_, L"The tag has no lightmaps.");
    } else {
        try {
            page_ = DrawUvLayout(tag_->image, tag_->set, lightmap, kDefaultUvSize);
            dibPixels_ = DibPixels(page_->picture);
            SetWindowTextW(figures_, FiguresText(page_->stats).c_str());
        } catch (const std::exception& error) {
            page_.reset();
            SetWindowTextW(figures_,
                           (L"Cannot draw this page: " + Widen(FailureReason(error))).c_str());
        }
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT UvLayoutWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            pageChoice_ = CreateWindowExW(
                0, WC_COMBOBOXW, L"",
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0,
                hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPageChoiceId)), instance_,
                nullptr);
            figures_ =
                CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                0, 0, 0, 0, hwnd_, nullptr, instance_, nullptr);
            font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
            SendMessageW(pageChoice_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
            SendMessageW(figures_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
            return 0;
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_SETFOCUS:
            SetFocus(pageChoice_);  // the arrow keys page through the lightmaps
            return 0;
        case WM_COMMAND:
            // Escape, through the message loop's dialog keys, closes the window as it would a
            // dialog.
            if (LOWORD(wParam) == IDCANCEL) {
                DestroyWindow(hwnd_);
                return 0;
            }
            if (LOWORD(wParam) == kPageChoiceId && HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT chosen = SendMessageW(pageChoice_, CB_GETCURSEL, 0, 0);
                if (chosen != CB_ERR) ShowPage(static_cast<std::int32_t>(chosen));
            }
            return 0;
        case WM_PAINT:
            PaintPicture();
            return 0;
        case WM_NCDESTROY: {
            HWND closing = hwnd_;
            hwnd_ = nullptr;
            pageChoice_ = nullptr;
            figures_ = nullptr;
            return DefWindowProcW(closing, message, wParam, lParam);
        }
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

RECT UvLayoutWindow::PictureArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
    const int margin = MulDiv(kMargin, dpi, USER_DEFAULT_SCREEN_DPI);
    RECT choice{};
    GetWindowRect(pageChoice_, &choice);
    const int choiceHeight = choice.bottom - choice.top;
    const int figuresHeight = MulDiv(kFiguresLines * 14, dpi, USER_DEFAULT_SCREEN_DPI);
    return RECT{client.left + margin, client.top + 2 * margin + choiceHeight, client.right - margin,
                std::max<LONG>(client.top + 2 * margin + choiceHeight,
                               client.bottom - 2 * margin - figuresHeight)};
}

void UvLayoutWindow::LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
    const int margin = MulDiv(kMargin, dpi, USER_DEFAULT_SCREEN_DPI);
    MoveWindow(pageChoice_, margin, margin, MulDiv(160, dpi, USER_DEFAULT_SCREEN_DPI),
               MulDiv(kChoiceHeight, dpi, USER_DEFAULT_SCREEN_DPI), TRUE);
    const RECT picture = PictureArea();
    MoveWindow(figures_, margin, picture.bottom + margin, client.right - 2 * margin,
               client.bottom - picture.bottom - 2 * margin, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void UvLayoutWindow::PaintPicture() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    if (page_ && !dibPixels_.empty()) {
        const RgbaImage& picture = page_->picture;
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
