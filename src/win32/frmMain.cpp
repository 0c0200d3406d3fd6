#include "win32/frmMain.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <cstring>
#include <utility>
#include <vector>

#include "design/Design.h"
#include "design/FrontEndTable.h"
#include "frontend/Version.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/Colours.h"
#include "win32/MenuBar.h"
#include "win32/WindowFont.h"

namespace quarvel {
namespace {

constexpr wchar_t kWindowClass[] = L"Quarvel.frmMain";
constexpr wchar_t kPanelClass[] = L"Quarvel.Frame1";

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// A control of the design with its text; ApplyDpi gives it its place.
HWND MakeChild(HWND parent, HINSTANCE instance, const wchar_t* windowClass,
               const design::Control& control, DWORD style, WORD id, DWORD extendedStyle = 0) {
    return CreateWindowExW(extendedStyle, windowClass, Widen(control.text).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// The design control a child of the window was made for, by its identifier; nullptr for none.
const design::Control* DesignOf(HWND control) {
    static constexpr std::pair<int, const design::Control*> kMade[] = {
        {IDC_FRAME1, &design::kFrame1},
        {IDC_LABEL1, &design::kLabel1},
        {IDC_LIST1, &design::kList1},
        {IDC_COMMAND1, &design::kCommand1},
        {IDC_PROGRESSBAR1, &design::kProgressBar1},
        {IDC_CHECK2, &design::kCheck2},
        {IDC_CHECK1, &design::kCheck1}};
    for (const auto& [id, made] : kMade) {
        if (id == GetDlgCtrlID(control)) return made;
    }
    return nullptr;
}

// The look's place in the table, or its size for a control without one.
std::size_t LookIndex(const design::Control& control) {
    std::size_t at = 0;
    while (at < std::size(frontend::kLooks) &&
           std::strcmp(frontend::kLooks[at].name, control.name) != 0) {
        ++at;
    }
    return at;
}

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const UINT length = DragQueryFileW(drop, index, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, index, path.data(), length + 1);
        path.resize(length);
        paths.push_back(Narrow(path));
    }
    return paths;
}

}  // namespace

frmMain::frmMain(HINSTANCE i) : BaseWindow(i), uvWindow_(i), level3dWindow_(i) {}

// WM_DESTROY still reaches this object: the UV window closes with it.
frmMain::~frmMain() {
    Destroy();
}

bool frmMain::Create(int showCommand) {
    WNDCLASSEXW panelClass{};
    panelClass.cbSize = sizeof(panelClass);
    panelClass.lpfnWndProc = &frmMain::PanelProc;
    panelClass.hInstance = instance_;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    panelClass.lpszClassName = kPanelClass;
    RegisterClassExW(&panelClass);

    const std::wstring caption = Widen(kProductName);
    if (!CreateBase({kWindowClass, IDI_QUARVEL, 0}, caption.c_str(), kWindowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT)) {
        return false;
    }
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    return true;
}

void frmMain::OpenArguments(const std::vector<std::string>& arguments) {
    commands_->OpenArguments(arguments);
}

// Frame1 only paints black; what its controls tell their parent goes on to the main window.
LRESULT CALLBACK frmMain::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT frmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateMenuBar();
            CreateControls();
            ApplyDpi(GetDpiForWindow(hwnd_));
            return 0;
        case WM_DPICHANGED: {
            // The size follows from the design at the new DPI; the place is the one Windows
            // proposes on the new monitor.
            ApplyDpi(HIWORD(wParam));
            const auto* proposed = reinterpret_cast<const RECT*>(lParam);
            if (proposed != nullptr) {
                SetWindowPos(hwnd_, nullptr, proposed->left, proposed->top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the banner covers the whole client area
        case WM_PAINT:
            PaintBanner();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_MEASUREITEM: {
            // The rows get their real height from ApplyDpi once the font is known.
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            item->itemHeight = static_cast<UINT>(Scale(13));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID != IDC_LIST1) return FALSE;
            listView_.DrawRow(*item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DESTROY:
            uvWindow_.Close();
            level3dWindow_.Close();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void frmMain::CreateMenuBar() {
    std::vector<ACCEL> keys;
    SetMenu(hwnd_, MakeMenuBar(keys));  // destroyed with the window
    accelerators_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

// The menu's keys for either window, then Tab and the access keys inside each.
bool frmMain::TranslateKeys(MSG& message) {
    if (hwnd_ == nullptr) return false;
    const HWND windows[] = {uvWindow_.Handle(), level3dWindow_.Handle(), hwnd_};
    bool ours = false;
    for (HWND w : windows) ours = ours || (w && (message.hwnd == w || IsChild(w, message.hwnd)));
    if (ours && TranslateAcceleratorW(hwnd_, accelerators_.get(), &message)) return true;
    for (HWND w : windows) {
        if (w != nullptr && IsDialogMessageW(w, &message)) return true;
    }
    return false;
}

void frmMain::CreateControls() {
    for (std::size_t at = 0; at < std::size(frontend::kLooks); ++at) {
        const design::Rgb* background = frontend::kLooks[at].background;
        if (background) brushes_[at].reset(CreateSolidBrush(ColourRef(*background)));
    }
    banner_.reset(static_cast<HBITMAP>(LoadImageW(instance_, MAKEINTRESOURCEW(IDB_BANNER),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    panel_ = MakeChild(hwnd_, instance_, kPanelClass, design::kFrame1, WS_CLIPCHILDREN, IDC_FRAME1,
                       WS_EX_CONTROLPARENT);
    // The panel's controls are made in the order of keyboard focus, which is the order in
    // which Tab visits them: Check2, Check1, ProgressBar1, List1, Command1, Label1.
    textureCoordsBox_ = MakeChild(panel_, instance_, WC_BUTTONW, design::kCheck2,
                                  BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHECK2);
    normalsBox_ = MakeChild(panel_, instance_, WC_BUTTONW, design::kCheck1,
                            BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHECK1);
    progressBar_ =
        MakeChild(panel_, instance_, PROGRESS_CLASSW, design::kProgressBar1, 0, IDC_PROGRESSBAR1);
    listBox_ = MakeChild(panel_, instance_, WC_LISTBOXW, design::kList1,
                         LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                             WS_BORDER | WS_TABSTOP,
                         IDC_LIST1);
    convertButton_ = MakeChild(panel_, instance_, WC_BUTTONW, design::kCommand1,
                               BS_PUSHBUTTON | WS_TABSTOP, IDC_COMMAND1);
    listLabel_ = MakeChild(panel_, instance_, WC_STATICW, design::kLabel1, SS_LEFT | SS_NOPREFIX,
                           IDC_LABEL1);

    // Themed check boxes paint their text in the theme's colour; unthemed ones take the light
    // blue that the panel hands them.
    SetWindowTheme(textureCoordsBox_, L"", L"");
    SetWindowTheme(normalsBox_, L"", L"");
    SendMessageW(textureCoordsBox_, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(normalsBox_, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(progressBar_, PBM_SETRANGE32, 0, 100);
    SendMessageW(progressBar_, PBM_SETPOS, 0, 0);

    listView_.Attach(listBox_);
    progress_.Attach(progressBar_);
    prompter_.SetOwner(hwnd_);
    messages_.SetOwner(hwnd_);
    uvWindow_.SetOwner(hwnd_);
    commands_.emplace(listView_, progress_, prompter_, messages_);
    commands_->SetUvLayoutPresenter(uvWindow_);
    level3dWindow_.Attach(hwnd_, *commands_);
    commands_->SetLevel3dPresenter(level3dWindow_);
    uvWindow_.SetPointerMoved([this] { commands_->UvPointerMoved(); });
    uvWindow_.SetCulpritChosen([this](std::size_t pair) { commands_->ChooseUvCulprit(pair); });
    DragAcceptFiles(hwnd_, TRUE);
}

int frmMain::Scale(int designPixels) const {
    return MulDiv(designPixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

void frmMain::ApplyDpi(UINT dpi) {
    dpi_ = dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi;
    LayOutControls();

    // The design's largest size, or the largest below it at which every text fits its control
    // (the system's face may run wider than the one the design was drawn for). Sizes that round
    // to the same pixels at this DPI are tried once.
    const design::FontRange range = design::kFontRange;
    int tried = 0;
    for (double points = range.largestPoints; points >= range.smallestPoints;
         points -= range.stepPoints) {
        const int pixels = static_cast<int>(points * static_cast<int>(dpi_) / 72 + 0.5);
        if (pixels == tried) continue;
        tried = pixels;
        font_.reset(MakeWindowFont(dpi_, pixels));
        const HWND texts[] = {listLabel_, listBox_, convertButton_, textureCoordsBox_, normalsBox_};
        bool fit = true;
        for (HWND control : texts) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
        }
        for (HWND control : texts) {
            const design::Control* made = DesignOf(control);
            if (made && frontend::LookOf(*made).textMustFit) {
                fit = fit && TextFitsControl(control);
            }
        }
        if (fit) break;
    }

    // One row of List1 is one line of the font.
    HDC dc = GetDC(listBox_);
    const HGDIOBJ previous = SelectObject(dc, font_.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(listBox_, dc);
    SendMessageW(listBox_, LB_SETITEMHEIGHT, 0, metrics.tmHeight + Scale(1));

    FixWindowSize();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void frmMain::LayOutControls() {
    const auto place = [this](HWND control, const design::Control& at) {
        MoveWindow(control, Scale(at.left), Scale(at.top), Scale(at.width), Scale(at.height), TRUE);
    };
    place(panel_, design::kFrame1);
    place(listLabel_, design::kLabel1);
    place(listBox_, design::kList1);
    place(convertButton_, design::kCommand1);
    place(progressBar_, design::kProgressBar1);
    place(textureCoordsBox_, design::kCheck2);
    place(normalsBox_, design::kCheck1);
}

// The window is exactly the frame and menu bar around the designed client area. The frame is
// computed for the DPI, then corrected by what the client area really came out as, since the
// menu bar's height is the system's to choose.
void frmMain::FixWindowSize() {
    const int width = Scale(design::kClientWidth);
    const int height = Scale(design::kClientHeight);
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, TRUE, 0, dpi_);
    const auto resize = [this](int frameWidth, int frameHeight) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frameWidth, frameHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    resize(frame.right - frame.left, frame.bottom - frame.top);

    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right != width || client.bottom != height) {
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        resize(outer.right - outer.left + width - client.right,
               outer.bottom - outer.top + height - client.bottom);
    }
}

// Image1: the banner from the top-left corner at its natural size (scaled with the DPI).
void frmMain::PaintBanner() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, banner_.get());
    const design::Control& banner = design::kImage1;
    const int width = Scale(banner.width);
    const int height = Scale(banner.height);
    if (width == banner.width) {
        BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, width, height, source, 0, 0, banner.width, banner.height, SRCCOPY);
    }
    SelectObject(source, previous);
    DeleteDC(source);
    EndPaint(hwnd_, &paint);
}

void frmMain::OnCommand(WORD id, WORD notification) {
    if (id == IDC_COMMAND1) {
        if (notification == BN_CLICKED) commands_->Convert();
        return;
    }
    for (const frontend::MenuItem& item : frontend::kMenuItems) {
        if (MenuCommandId(item.command) != id) continue;
        switch (item.command) {
            case frontend::MenuCommand::open:
                commands_->Open();
                break;
            case frontend::MenuCommand::exit:
                DestroyWindow(hwnd_);
                break;
            case frontend::MenuCommand::uvLayout:
                commands_->ViewUvLayout();
                break;
            case frontend::MenuCommand::level3d:
                commands_->ViewLevel3d();
                break;
        }
        return;
    }
}

// A dropped file opens as File > Open... would, by the windows' one rule for drops.
void frmMain::OnDropFiles(HDROP drop) {
    const std::optional<std::string> path = DroppedTag(DroppedPaths(drop));
    DragFinish(drop);
    if (!path) return;
    SetForegroundWindow(hwnd_);
    commands_->OpenPath(*path);
}

// The control's colours from the table, and its background's brush; the panel's black
// behind a control without colours of its own.
LRESULT frmMain::OnControlColour(HDC dc, HWND control) {
    const design::Control* made = DesignOf(control);
    const std::size_t at = made ? LookIndex(*made) : std::size(frontend::kLooks);
    if (at == std::size(frontend::kLooks)) {
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    const frontend::ControlLook& look = frontend::kLooks[at];
    if (look.text) SetTextColor(dc, ColourRef(*look.text));
    if (look.background) SetBkColor(dc, ColourRef(*look.background));
    return reinterpret_cast<LRESULT>(brushes_[at] ? brushes_[at].get()
                                                  : GetStockObject(BLACK_BRUSH));
}

}  // namespace quarvel
