/*
 * Draws the level with OpenGL in a child window and turns mouse and keyboard input into camera
 * moves on the view model. The renderer starts in WM_CREATE and stops in WM_DESTROY, so it lives
 * as long as the window. Input handlers change the model and invalidate the window; the following
 * WM_PAINT draws the model's current frame. A press, its drag and its release share pressedAt_,
 * dragFrom_ and dragged_, which decide whether the release counts as a click. The callbacks tell
 * the parent about pointer changes and clicks.
 */
#include "win32/LevelGlView.h"

#include <windowsx.h>

#include <cstdlib>
#include <utility>

namespace quarvel {
namespace {

constexpr wchar_t kViewClass[] = L"Quarvel.LevelGl";
// A press that moves less than this is a click.
constexpr int kClickSlop = 4;
// The format Capture passes to glReadPixels; its buffer sizes rely on four bytes for each pixel.
constexpr unsigned kRgba = 0x1908;

// Virtual-key codes of letters equal their capitals, so Shift and Caps Lock make no difference
// here.
std::optional<CameraKey> KeyOf(WPARAM key) {
    switch (key) {
        case 'W':
            return CameraKey::forward;
        case 'S':
            return CameraKey::back;
        case 'A':
            return CameraKey::left;
        case 'D':
            return CameraKey::right;
        case 'Q':
            return CameraKey::down;
        case 'E':
            return CameraKey::up;
        default:
            return std::nullopt;
    }
}

}  // namespace

LevelGlView::~LevelGlView() {
    // Done here while the members are still alive, because WM_DESTROY uses the context and the
    // renderer.
    Destroy();
}

bool LevelGlView::Create(HWND parent, WORD id, LevelViewModel& view, std::function<void()> changed,
                         std::function<void(POINT)> clicked) {
    // The model and the callbacks are stored before the window exists, so that its first messages
    // find them in place.
    view_ = &view;
    changed_ = std::move(changed);
    clicked_ = std::move(clicked);
    // CS_OWNDC: the context's device context lives as long as the window.
    if (!CreateBase({kViewClass, 0, 0, nullptr, CS_OWNDC | CS_DBLCLKS}, L"",
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent)) {
        return false;
    }
    SetWindowLongPtrW(hwnd_, GWLP_ID, id);
    return true;
}

void LevelGlView::StartRenderer() {
    // A failure leaves the window in place without a working renderer; the reason stays in
    // failure_ for the parent to show.
    if (!context_.Create(hwnd_)) {
        failure_ = context_.Error();
        return;
    }
    const gl::Loader load = context_.Loader();
    renderer_ = std::make_unique<SceneRenderer>(load, GlDialect::desktop33);
    readPixels_ = reinterpret_cast<ReadPixels>(load("glReadPixels"));
    failure_ = renderer_->Ready() ? std::string() : renderer_->Error();
}

// The renderer's buffers belong to the context: they go while it is current.
void LevelGlView::StopRenderer() {
    context_.MakeCurrent();
    renderer_.reset();
    context_.Release();
}

void LevelGlView::Draw() {
    if (!renderer_ || !renderer_->Ready() || view_ == nullptr || !context_.MakeCurrent()) return;
    renderer_->Draw(view_->Frame());
    context_.Swap();
}

std::vector<std::uint8_t> LevelGlView::Capture() {
    if (!renderer_ || !renderer_->Ready() || readPixels_ == nullptr || !context_.MakeCurrent()) {
        return {};
    }
    renderer_->Draw(view_->Frame());
    const int width = view_->View().width;
    const int height = view_->View().height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    // Read before Swap, since the back buffer's contents are undefined after it.
    readPixels_(0, 0, width, height, kRgba, gl::kUnsignedByte, rows.data());
    // OpenGL's rows run from the bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps the rows in pairs from the outside in: with a height of 5, rows 0 and 4 and rows 1 and
    // 3 change places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride,
                         rows.begin() + (height - 1 - y) * stride);
    }
    context_.Swap();
    return rows;
}

void LevelGlView::OnKey(WPARAM key) {
    if (key == VK_HOME) {
        view_->FrameAll();
    } else if (const std::optional<CameraKey> move = KeyOf(key)) {
        view_->Walk(*move);
    } else {
        return;
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

bool LevelGlView::OnMouse(UINT message, WPARAM wParam, POINT at) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
            pressedAt_ = dragFrom_ = at;
            dragged_ = false;
            // With the capture, the drag and its release still arrive here when the pointer leaves
            // the window.
            SetCapture(hwnd_);
            SetFocus(hwnd_);
            return true;
        case WM_MOUSEMOVE: {
            // TrackMouseEvent reports one leave and then stops, so it is requested again on the
            // first move after each WM_MOUSELEAVE.
            if (!trackingLeave_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
                trackingLeave_ = TrackMouseEvent(&track) != FALSE;
            }
            if (dragFrom_ && (wParam & (MK_LBUTTON | MK_MBUTTON)) != 0) {
                const double dx = at.x - dragFrom_->x;
                const double dy = at.y - dragFrom_->y;
                dragFrom_ = at;
                // Measured from the press, not from the last move, so that a slow drag adds up: 4
                // pixels along an axis still leave a click, 5 make a drag. Once set, it holds
                // until the next press, even if the pointer returns.
                dragged_ = dragged_ || std::abs(at.x - pressedAt_->x) > kClickSlop ||
                           std::abs(at.y - pressedAt_->y) > kClickSlop;
                if ((wParam & (MK_MBUTTON | MK_SHIFT)) != 0) {
                    view_->PanBy(dx, dy);
                } else {
                    view_->OrbitBy(dx, dy);
                }
                InvalidateRect(hwnd_, nullptr, FALSE);
                return true;
            }
            if (view_->PointAt(at.x, at.y)) InvalidateRect(hwnd_, nullptr, FALSE);
            changed_();
            return true;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP: {
            // Decided before the resets below and before ReleaseCapture, which sends
            // WM_CAPTURECHANGED and clears the same state.
            const bool click = pressedAt_ && !dragged_ && message == WM_LBUTTONUP;
            pressedAt_.reset();
            dragFrom_.reset();
            ReleaseCapture();
            if (click) clicked_(at);
            return true;
        }
        case WM_CAPTURECHANGED:
            // Another window can take the capture in mid-drag; without this, later moves would
            // continue a drag whose release never arrived.
            pressedAt_.reset();
            dragFrom_.reset();
            return true;
        case WM_LBUTTONDBLCLK:
            // With CS_DBLCLKS the second press arrives as this message instead of WM_LBUTTONDOWN,
            // so pressedAt_ stays empty and its release is not a second click.
            view_->FrameAll();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return true;
        case WM_MOUSEWHEEL: {
            POINT inside = at;  // on the screen
            ScreenToClient(hwnd_, &inside);
            // The delta is signed: 120 is one notch, -240 is minus two.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (notches != 0) view_->WheelAt(inside.x, inside.y, notches);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return true;
        }
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            if (view_->PointerLeft()) InvalidateRect(hwnd_, nullptr, FALSE);
            changed_();
            return true;
        default:
            return false;
    }
}

LRESULT LevelGlView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The mouse comes first; OnMouse returns false for other messages, which go on to the switch.
    // The signed macros matter because a captured pointer can have negative coordinates.
    if (view_ != nullptr &&
        OnMouse(message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            StartRenderer();
            return 0;
        case WM_SIZE:
            if (view_ != nullptr) view_->Resize(LOWORD(lParam), HIWORD(lParam));
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the frame covers the whole area
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint validates the window even when Draw returns early; without it Windows
            // would keep sending WM_PAINT.
            BeginPaint(hwnd_, &paint);
            Draw();
            EndPaint(hwnd_, &paint);
            return 0;
        }
        case WM_GETDLGCODE:
            // The letters and Home are the camera's; Tab and Escape stay the window's.
            return DLGC_WANTCHARS | DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (view_ != nullptr) OnKey(wParam);
            return 0;
        case WM_DESTROY:
            // The window still exists at this point, so the context can be made current to free
            // the renderer's buffers.
            StopRenderer();
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace quarvel
