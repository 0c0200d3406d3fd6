#include "win32/WindowFont.h"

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

}  // namespace

HFONT MakeWindowFont(UINT dpi, int pixels) {
    LOGFONTW face = MessageFace(dpi);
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
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_LEFT | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return SIZE{needed.right - needed.left, needed.bottom - needed.top};
}

}  // namespace quarvel
