/*
 * Builds fonts from the system's message face and tells whether a control's text fits. MessageFace
 * gives both MakeWindowFont overloads their face at the DPI. TextFitsControl picks the measurement
 * by window class and compares it with the client area, using the font the control holds then, so
 * WM_SETFONT must come first.
 */
#include "win32/WindowFont.h"

#include <commctrl.h>

namespace quarvel {
namespace {

LOGFONTW MessageFace(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW face{};
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        face = metrics.lfMessageFont;
    } else {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    }
    return face;
}

// Whether the control's text fits it: a button's and a check box's as the button measures
// itself (box included), a label's as its font measures the text.
bool TextFits(HWND control, bool button) {
    RECT client{};
    GetClientRect(control, &client);
    SIZE needed{};
    if (button) {
        if (!SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&needed))) {
            return true;  // a button that cannot say is taken at its word
        }
    } else {
        wchar_t text[64] = {};
        const int length = GetWindowTextW(control, text, 64);
        HDC dc = GetDC(control);
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, text, length, &needed);
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
    }
    // A client rectangle starts at 0,0, so right and bottom are its width and height; an exact fit
    // passes.
    return needed.cx <= client.right && needed.cy <= client.bottom;
}

// Check boxes have the Button class too, so they take this path as well.
bool IsButton(HWND control) {
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    return _wcsicmp(name, WC_BUTTONW) == 0;
}

}  // namespace

HFONT MakeWindowFont(UINT dpi, int pixels) {
    LOGFONTW face = MessageFace(dpi);
    // Negative asks for character height: 16 becomes -16, whereas +16 would set the whole cell's
    // height.
    face.lfHeight = -pixels;
    face.lfWidth = 0;
    return CreateFontIndirectW(&face);
}

HFONT MakeWindowFont(UINT dpi) {
    const LOGFONTW face = MessageFace(dpi);
    return CreateFontIndirectW(&face);
}

SIZE TextSize(HWND window, HFONT font, const wchar_t* text, int wrapWidth) {
    HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT needed{0, 0, wrapWidth, 0};
    // DT_CALCRECT draws nothing and only resizes the rectangle; at wrapWidth 0 its right edge
    // grows to the widest line.
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_LEFT | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return SIZE{needed.right - needed.left, needed.bottom - needed.top};
}

bool TextFitsControl(HWND control) {
    return TextFits(control, IsButton(control));
}

}  // namespace quarvel
