/*
 * Runs the window that shows a level in 3D between a row of mode toggles and two lines of text.
 * ShowLevel3d stores the view model, creates the window if there is none and calls Redraw, which
 * copies the model's state into the controls. Input flows the other way: a toggle sets the model's
 * mode, and the drawing area calls back when the pointer text may have changed or a surface was
 * clicked. The model is borrowed and must outlive the window, whose destruction calls its Close.
 * LayOut measures with the font and heights that ApplyDpi sets.
 */
#include "win32/Level3dWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "design/FrontEndTable.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/WindowFont.h"
#include "win32/WindowParts.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.Level3d";
constexpr WORD kFirstModeId = 130;  // the toggles in kColourModes' order from here on
// Leaves the identifiers 130 to 139 for the toggles; an eleventh colour mode would collide with
// this one.
constexpr WORD kGlViewId = 140;
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 700;
constexpr const frontend::UvRowMeasures& kRows = frontend::kUvRows;

}  // namespace

void Level3dWindow::ShowLevel3d(LevelViewModel& view) {
    // Set before the window is made: WM_CREATE is handled while CreateWindowOnce runs, and
    // CreateControls dereferences view_.
    view_ = &view;
    if (!CreateWindowOnce()) return;
    Redraw();
    ShowInFront(hwnd_, glView_.Handle());
}

void Level3dWindow::RedrawLevel3d(LevelViewModel& view) {
    // With no window open nothing is stored or drawn; ShowLevel3d is what opens one.
    if (hwnd_ != nullptr) {
        view_ = &view;
        Redraw();
    }
}

// Beside the main window, at its DPI.
bool Level3dWindow::CreateWindowOnce() {
    if (hwnd_ != nullptr) return true;
    // Comes first because the Scaled() calls below convert with dpi_.
    dpi_ = owner_ != nullptr ? GetDpiForWindow(owner_) : USER_DEFAULT_SCREEN_DPI;
    int left = CW_USEDEFAULT;
    int top = CW_USEDEFAULT;
    if (owner_ != nullptr) {
        RECT owner{};
        GetWindowRect(owner_, &owner);
        left = owner.left + Scaled(kRows.margin * 4);
        top = owner.top + Scaled(kRows.margin * 4);
    }
    if (!CreateBase({kWindowClass, IDI_QUARVEL, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0},
                    Widen(view_->Title()).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, top,
                    Scaled(kWindowWidth), Scaled(kWindowHeight), owner_)) {
        return false;
    }
    // The drawing area is made during WM_CREATE, which cannot report its failure from there, so it
    // is checked here. A renderer that fails to start does not end up here: its window exists, and
    // the legend's line shows the reason.
    if (glView_.Handle() == nullptr) {
        DestroyWindow(hwnd_);
        throw std::runtime_error("Windows could not make the 3D view's drawing area.");
    }
    return true;
}

void Level3dWindow::CreateControls() {
    for (std::size_t at = 0; at < std::size(kColourModes); ++at) {
        // One group: the arrow keys move between the modes.
        const DWORD group = at == 0 ? WS_GROUP | WS_TABSTOP : 0;
        modeBoxes_[at] =
            MakeChild(hwnd_, instance_, WC_BUTTONW, ColourModeLabel(kColourModes[at]),
                      BS_AUTORADIOBUTTON | group, static_cast<WORD>(kFirstModeId + at));
    }
    glView_.Create(
        hwnd_, kGlViewId, *view_, [this] { ShowTexts(); },
        [this](POINT at) {
            if (commands_ == nullptr) return;
            if (const auto pick = view_->PickAt(at.x, at.y)) commands_->ShowPickOnUvPage(*pick);
        });
    placeholder_ =
        MakeChild(hwnd_, instance_, WC_STATICW, "", SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX);
    pointer_ = MakeChild(hwnd_, instance_, WC_STATICW, "", SS_LEFT | SS_NOPREFIX);
}

void Level3dWindow::Redraw() {
    SetWindowTextW(hwnd_, Widen(view_->Title()).c_str());
    // The mode's numeric value serves as an index into modeBoxes_, so the enumerators of
    // ColourMode must stay in the order of kColourModes.
    const std::size_t mode = static_cast<std::size_t>(view_->Mode());
    for (std::size_t at = 0; at < modeBoxes_.size(); ++at) {
        SendMessageW(modeBoxes_[at], BM_SETCHECK, at == mode ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    const bool drawn = view_->Mesh() != nullptr;
    SetWindowTextW(placeholder_, Widen(view_->Text()).c_str());
    ShowWindow(glView_.Handle(), drawn ? SW_SHOW : SW_HIDE);
    ShowWindow(placeholder_, drawn ? SW_HIDE : SW_SHOW);
    ShowTexts();
    InvalidateRect(glView_.Handle(), nullptr, FALSE);
}

// The legend's line and the pointer's; each is repainted only when its text changed.
void Level3dWindow::ShowTexts() {
    // Two spaces separate the parts: entries "A" and "B" with the mode text "C" give "A  B  C". A
    // renderer failure replaces the whole line.
    std::wstring legend;
    for (const LegendEntry& entry : view_->LegendEntries()) {
        legend += (legend.empty() ? L"" : L"  ") + Widen(entry.text);
    }
    if (!view_->ModeText().empty()) legend += L"  " + Widen(view_->ModeText());
    if (!glView_.Failure().empty()) legend = Widen(glView_.Failure());
    // The drawing area calls this on pointer moves, so comparing first avoids flicker. PaintLegend
    // draws the entries from the model itself; legendText_ detects the change and is painted only
    // for a failure.
    if (legend != legendText_) {
        legendText_ = std::move(legend);
        const RECT area = LegendArea();
        InvalidateRect(hwnd_, &area, TRUE);
    }
    std::wstring pointer = Widen(view_->PointerText());
    if (pointer != shownPointer_) {
        SetWindowTextW(pointer_, pointer.c_str());
        shownPointer_ = std::move(pointer);
    }
}

void Level3dWindow::ApplyDpi(UINT newDpi) {
    dpi_ = newDpi == 0 ? USER_DEFAULT_SCREEN_DPI : newDpi;
    // The font follows dpi_, the heights follow the font, and LayOut uses all of them, so this
    // order matters.
    font_.reset(MakeWindowFont(dpi_));
    lineHeight_ = static_cast<int>(TextSize(hwnd_, font_.get(), L"Xg").cy);
    // The row grows when the text needs it: with a line of 20, a scaled padding of 4 and a scaled
    // row height of 24, the result is 28.
    rowHeight_ = std::max(Scaled(kRows.rowHeight), lineHeight_ + 2 * Scaled(kRows.rowPadding));
    for (HWND control : modeBoxes_) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    for (HWND control : {placeholder_, pointer_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    LayOut();
}

// Under the view: the legend's line above the pointer's.
RECT Level3dWindow::LegendArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int margin = Scaled(kRows.margin);
    // The pointer's line and one margin stay free below. With a client height of 700, a margin of
    // 8, a line of 16 and a row of 24, the legend runs from 652 to 676 and the pointer's line from
    // 676 to 692.
    const LONG bottom = client.bottom - margin - lineHeight_;
    return RECT{client.left + margin, bottom - rowHeight_, client.right - margin, bottom};
}

void Level3dWindow::LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int margin = Scaled(kRows.margin);
    const int padding = Scaled(kRows.rowPadding);
    int x = margin;
    for (std::size_t at = 0; at < modeBoxes_.size(); ++at) {
        // Room for the button's mark, the label and a padding on either side.
        const int width =
            GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) + 2 * padding +
            static_cast<int>(
                TextSize(hwnd_, font_.get(), Widen(ColourModeLabel(kColourModes[at])).c_str()).cx);
        MoveWindow(modeBoxes_[at], x, margin, width, rowHeight_, TRUE);
        x += width + padding;
    }
    const RECT legend = LegendArea();
    const int top = 2 * margin + rowHeight_;
    // The view takes what the toggles and the legend leave. A window too small for both would give
    // negative sizes, which are held at 0. The placeholder gets the same rectangle, since Redraw
    // shows just one of the two.
    const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
    const int height = std::max(0, static_cast<int>(legend.top) - margin - top);
    MoveWindow(glView_.Handle(), margin, top, width, height, TRUE);
    MoveWindow(placeholder_, margin, top, width, height, TRUE);
    MoveWindow(pointer_, margin, legend.bottom, width, lineHeight_, TRUE);
    // The legend is painted on the window itself, not by a child, so moving the controls does not
    // repaint it.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// A swatch of each colour before the text that names it.
void Level3dWindow::PaintLegend(HDC dc) const {
    const RECT area = LegendArea();
    // The previous font is selected back at the end, so that font_ is not left selected in the
    // device context when ApplyDpi later deletes it.
    const HGDIOBJ previous = SelectObject(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int swatch = lineHeight_;
    const int gap = Scaled(kRows.rowPadding);
    // Centres the swatch in the row: a row of 24 and a swatch of 16 leave 4 above it.
    const int top = area.top + (area.bottom - area.top - swatch) / 2;
    int x = area.left;
    // Draws the words at x and moves x past them and two gaps, so that the next swatch follows.
    // Text that reaches the right edge ends in an ellipsis.
    const auto text = [&](const std::wstring& words) {
        RECT place{x, area.top, area.right, area.bottom};
        DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &place,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += static_cast<int>(TextSize(hwnd_, font_.get(), words.c_str()).cx) + 2 * gap;
    };
    if (!glView_.Failure().empty()) {
        text(legendText_);
    } else {
        for (const LegendEntry& entry : view_->LegendEntries()) {
            const HBRUSH brush =
                CreateSolidBrush(RGB(entry.colour[0], entry.colour[1], entry.colour[2]));
            const RECT box{x, top, x + swatch, top + swatch};
            FillRect(dc, &box, brush);
            DeleteObject(brush);
            x += swatch + gap;
            text(Widen(entry.text));
        }
        if (!view_->ModeText().empty()) text(Widen(view_->ModeText()));
    }
    SelectObject(dc, previous);
}

LRESULT Level3dWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The controls must exist before ApplyDpi gives them their font and places them.
            CreateControls();
            ApplyDpi(GetDpiForWindow(hwnd_));
            return 0;
        case WM_DPICHANGED:
            MoveToProposedPlace(hwnd_, lParam);
            ApplyDpi(HIWORD(wParam));
            return 0;
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd_, &paint);
            if (view_ != nullptr) PaintLegend(dc);
            EndPaint(hwnd_, &paint);
            return 0;
        }
        case WM_DESTROY:
            // The view lets go of the tag; its buffers go with it.
            if (view_ != nullptr) view_->Close();
            return 0;
        case WM_NCDESTROY:
            // The child windows are gone by now. The remembered texts are cleared too, or a
            // reopened window whose pointer text equals the old one would leave its new, empty
            // control blank.
            modeBoxes_.fill(nullptr);
            placeholder_ = pointer_ = nullptr;
            legendText_.clear();
            shownPointer_.clear();
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Level3dWindow::OnCommand(WORD id, WORD notification) {
    if (id == IDCANCEL) {  // Escape, through the message loop's dialog keys
        DestroyWindow(hwnd_);
    } else if (notification == BN_CLICKED && id >= kFirstModeId &&
               id < kFirstModeId + modeBoxes_.size() && view_ != nullptr) {
        // The inverse of the numbering in CreateControls: identifier 132 selects kColourModes[2].
        // Redraw then brings the legend and the drawing in line with the new mode.
        view_->SetMode(kColourModes[id - kFirstModeId]);
        Redraw();
    }
}

}  // namespace quarvel
