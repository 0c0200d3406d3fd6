/*
 * Feeds a list box that stores no strings. ShowNames keeps a pointer to the names and sets the row
 * count; DrawRow later looks up each row's text through that pointer, so the names must live until
 * Clear or the next ShowNames.
 */
#include "win32/ListBoxNames.h"

#include "platform/WideText.h"
#include "win32/Colours.h"

namespace quarvel {

void ListBoxNames::Clear() {
    SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
    names_ = nullptr;
}

void ListBoxNames::ShowNames(const MaterialNames& names) {
    names_ = &names;
    SendMessageW(listBox_, LB_SETCOUNT, names.size(), 0);
}

std::wstring ListBoxNames::RowText(std::size_t row) const {
    // Covers both a cleared list and a row beyond the names.
    if (names_ == nullptr || row >= names_->size()) return {};
    return Widen((*names_)[row]);
}

void ListBoxNames::DrawRow(const DRAWITEMSTRUCT& item) const {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ColourRef(design::kListNavy);
    const COLORREF text =
        selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColourRef(design::kListWhite);

    RECT row = item.rcItem;
    SetBkColor(item.hDC, back);
    ExtTextOutW(item.hDC, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    // Windows passes -1 when an empty box gets the focus; then just the background and the focus
    // frame are drawn.
    if (item.itemID != static_cast<UINT>(-1)) {
        const std::wstring name = RowText(item.itemID);
        SetTextColor(item.hDC, text);
        RECT textArea = row;
        textArea.left += 2;
        DrawTextW(item.hDC, name.c_str(), static_cast<int>(name.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &row);
}

}  // namespace quarvel
