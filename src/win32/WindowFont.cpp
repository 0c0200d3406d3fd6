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

}  // namespace quarvel
