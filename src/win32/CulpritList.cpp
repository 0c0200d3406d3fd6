/*
 * Keeps a list box showing one line for each culprit pair of the current UV page. Fill remembers
 * the tag and page it last filled for and returns early until either changes; Create clears the
 * remembered tag, because a new box starts empty.
 */
#include "win32/CulpritList.h"

#include <commctrl.h>

#include "platform/WideText.h"

namespace quarvel {

void CulpritList::Create(HWND parent, HINSTANCE instance, WORD id) {
    list_ = CreateWindowExW(0, WC_LISTBOXW, L"",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            instance, nullptr);
    tag_ = nullptr;
}

void CulpritList::SetFont(HFONT font) const {
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CulpritList::Fill(UvPageModel& pages) {
    if (list_ == nullptr || (tag_ == pages.Tag() && page_ == pages.CurrentPage())) return;
    tag_ = pages.Tag();
    page_ = pages.CurrentPage();
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    if (tag_ == nullptr) return;
    // Without LBS_SORT the box keeps the order of Culprits(), so the place that Chosen() returns
    // is also the pair's place there.
    for (const UvMaterialPair& pair : pages.Culprits()) {
        SendMessageW(list_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Widen(UvPageModel::CulpritText(pair)).c_str()));
    }
}

int CulpritList::Chosen() const {
    const LRESULT chosen = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    return chosen == LB_ERR ? -1 : static_cast<int>(chosen);
}

void CulpritList::Place(int left, int top, int width, int height) const {
    MoveWindow(list_, left, top, width, height, TRUE);
}

}  // namespace quarvel
