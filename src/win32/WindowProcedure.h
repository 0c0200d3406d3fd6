#pragma once

#include <windows.h>

#include <exception>

#include "frontend/FailureText.h"
#include "frontend/Version.h"
#include "platform/WideText.h"

namespace quarvel {

// The window procedure of a class whose objects own their window: the object comes with
// WM_NCCREATE (CreateWindowExW's last argument), is kept in GWLP_USERDATA, and handles every
// later message in its HandleMessage. The class makes this its friend, so its handle and its
// handler stay private. No exception may cross back into Windows: one that escapes a message
// still gets a message box.
template <typename Window>
LRESULT CALLBACK RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    try {
        return window->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        MessageBoxW(hwnd, Widen(FailureReason(error)).c_str(), Widen(kProductName).c_str(),
                    MB_OK | MB_ICONERROR);
        return 0;
    }
}

}  // namespace quarvel
