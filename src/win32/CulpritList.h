#pragma once

#include <windows.h>

#include <cstdint>

#include "frontend/UvPageModel.h"

namespace quarvel {

// The UV window's list of the page's culprits: its material pairs whose texels overlap or
// bleed into each other, a line each. Choosing one sends the parent LBN_SELCHANGE.
class CulpritList {
public:
    void Create(HWND parent, HINSTANCE instance, WORD id);
    void SetFont(HFONT font) const;
    // The current page's pairs, filled again only when the tag or the page changed.
    void Fill(UvPageModel& pages);
    // The chosen pair's place in the list, -1 for none.
    int Chosen() const;
    void Place(int left, int top, int width, int height) const;
    HWND Handle() const { return list_; }
    void Forget() {
        list_ = nullptr;
        tag_ = nullptr;
    }

private:
    HWND list_ = nullptr;
    // The tag and page the list was filled for.
    const void* tag_ = nullptr;
    std::int32_t page_ = -1;
};

}  // namespace quarvel
