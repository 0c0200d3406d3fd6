#include "win32/UvPageChooser.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"
#include "platform/WideText.h"
#include "text/Names.h"

namespace quarvel {
namespace {

HWND MakeChild(HWND parent, HINSTANCE instance, const wchar_t* windowClass, DWORD style,
               WORD id = 0) {
    return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

}  // namespace

void UvPageChooser::Create(HWND parent, HINSTANCE instance, WORD numberId, WORD spinId) {
    parent_ = parent;
    numberId_ = numberId;
    prefix_ = MakeChild(parent, instance, WC_STATICW, SS_RIGHT | SS_NOPREFIX);
    SetWindowTextW(prefix_, Widen(kLightmapGroupPrefix).c_str());
    number_ = MakeChild(parent, instance, WC_EDITW,
                        ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, numberId);
    // A page number has at most ten digits.
    SendMessageW(number_, EM_SETLIMITTEXT, 10, 0);
    spin_ = MakeChild(parent, instance, UPDOWN_CLASSW,
                      UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, spinId);
    SendMessageW(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(number_), 0);
    range_ = MakeChild(parent, instance, WC_STATICW, SS_LEFT | SS_NOPREFIX);
}

void UvPageChooser::SetFont(HFONT font) {
    for (HWND control : {prefix_, number_, range_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void UvPageChooser::Show(std::int32_t pageCount, std::int32_t current) {
    pageCount_ = pageCount;
    // Low to high, so that the up arrow and the Up key raise the page.
    SendMessageW(spin_, UDM_SETRANGE32, 0, std::max(0, pageCount - 1));
    SendMessageW(spin_, UDM_SETPOS32, 0, std::max(0, current));
    EnableWindow(number_, pageCount > 0);
    EnableWindow(spin_, pageCount > 0);
    SetWindowTextW(range_, Widen(UvPageRangeText(pageCount)).c_str());
}

std::int32_t UvPageChooser::Chosen() {
    if (pageCount_ <= 0 || GetWindowTextLengthW(number_) == 0) return -1;
    // Ten digits past what a number holds count as past the last page too.
    BOOL isNumber = FALSE;
    const UINT typed = GetDlgItemInt(parent_, numberId_, &isNumber, FALSE);
    const auto last = static_cast<UINT>(pageCount_ - 1);
    if (isNumber && typed <= last) return static_cast<std::int32_t>(typed);
    // Shown as the last page, the caret after it; this comes back here once, in range.
    SetDlgItemInt(parent_, numberId_, last, FALSE);
    SendMessageW(number_, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    return static_cast<std::int32_t>(last);
}

void UvPageChooser::Place(int left, int top, int height, int prefixWidth, int numberWidth, int gap,
                          int rangeWidth) {
    MoveWindow(prefix_, left, top, prefixWidth, height, TRUE);
    MoveWindow(number_, left + prefixWidth, top, numberWidth, height, TRUE);
    // The spin box attaches itself to the edit box's right edge again after a move.
    SendMessageW(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(number_), 0);
    MoveWindow(range_, left + prefixWidth + numberWidth + gap, top, rangeWidth, height, TRUE);
}

}  // namespace quarvel
