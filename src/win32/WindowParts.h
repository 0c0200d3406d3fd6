#pragma once

#include <windows.h>

#include "design/FrontEndTable.h"
#include "platform/WideText.h"

namespace quarvel {

// A control of a window with its text; the window's layout gives it its place.
inline HWND MakeChild(HWND parent, HINSTANCE instance, const wchar_t* windowClass, const char* text,
                      DWORD style, WORD id = 0) {
    return CreateWindowExW(0, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                           0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance, nullptr);
}

// Pixels of the 96-DPI design at a monitor's DPI.
inline int ScaledForDpi(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// Shows a window of its own beside the main one, in front, the keys going to `focus`.
inline void ShowInFront(HWND window, HWND focus) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(focus);
}

inline frontend::ScreenRect ToScreenRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline frontend::ScreenRect WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return ToScreenRect(monitor.rcWork);
}

// WM_DPICHANGED: the place Windows proposes for the new DPI (in `lParam`), kept inside that
// monitor's work area.
inline void MoveToProposedPlace(HWND window, LPARAM lParam) {
    if (const auto* proposed = reinterpret_cast<const RECT*>(lParam)) {
        const frontend::ScreenRect at =
            frontend::KeptInside(ToScreenRect(*proposed), WorkAreaOf(window));
        SetWindowPos(window, nullptr, at.left, at.top, at.width, at.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace quarvel
