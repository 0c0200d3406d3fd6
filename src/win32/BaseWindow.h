#pragma once

#include <windows.h>

#include <exception>

#include "frontend/Version.h"
#include "platform/WideText.h"
#include "reports/FailureText.h"

namespace quarvel {

// What a window class is registered with.
struct WindowClass {
    const wchar_t* name;
    WORD icon = 0;  // a resource id of the program's, 0 for none
    WORD menu = 0;  // likewise
    HBRUSH background = nullptr;
    UINT style = 0;  // CS_DBLCLKS ...
};

// The base of a class whose objects own their window (CRTP, so the window procedure calls the
// derived class's HandleMessage without a virtual call): it registers the window class, creates
// the window with the object as CreateWindowExW's last argument, keeps the object in
// GWLP_USERDATA from WM_NCCREATE on, and forgets the window on WM_NCDESTROY. Derived declares
// `LRESULT HandleMessage(UINT, WPARAM, LPARAM)` (and makes BaseWindow<Derived> its friend when
// it is private), returning DefWindowProcW for what it does not handle. No exception crosses
// back into Windows: one that escapes a message gets a message box.
template <typename Derived>
class BaseWindow {
public:
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // Destroys the window while the derived object still handles its last messages.
    void Destroy() {
        if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    }

protected:
    explicit BaseWindow(HINSTANCE instance) : instance_(instance) {}
    // Past the derived destructor nothing may reach it: a window still there is let go first.
    ~BaseWindow() {
        if (hwnd_ == nullptr) return;
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }

    // Registers the class on first use (a later registration of the same name fails
    // harmlessly) and creates the window; false when Windows refused.
    bool CreateBase(const WindowClass& windowClass, const wchar_t* title, DWORD style, int x, int y,
                    int width, int height, HWND owner = nullptr, DWORD extendedStyle = 0) {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = &BaseWindow::WindowProcedure;
        description.hInstance = instance_;
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.hbrBackground = windowClass.background;
        description.style = windowClass.style;
        description.lpszClassName = windowClass.name;
        if (windowClass.icon != 0) {
            description.hIcon = static_cast<HICON>(LoadImageW(
                instance_, MAKEINTRESOURCEW(windowClass.icon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
            description.hIconSm = static_cast<HICON>(
                LoadImageW(instance_, MAKEINTRESOURCEW(windowClass.icon), IMAGE_ICON,
                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        }
        if (windowClass.menu != 0) description.lpszMenuName = MAKEINTRESOURCEW(windowClass.menu);
        RegisterClassExW(&description);
        // A window whose creation failed after WM_NCCREATE is not kept.
        if (CreateWindowExW(extendedStyle, windowClass.name, title, style, x, y, width, height,
                            owner, nullptr, instance_, this) == nullptr) {
            hwnd_ = nullptr;
        }
        return hwnd_ != nullptr;
    }

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* base =
                static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            base->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(base));
        }
        auto* base = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (base == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
        LRESULT result = 0;
        try {
            result = static_cast<Derived*>(base)->HandleMessage(message, wParam, lParam);
        } catch (const std::exception& error) {
            MessageBoxW(hwnd, Widen(FailureReason(error)).c_str(), Widen(kProductName).c_str(),
                        MB_OK | MB_ICONERROR);
        }
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            base->hwnd_ = nullptr;
        }
        return result;
    }
};

}  // namespace quarvel
