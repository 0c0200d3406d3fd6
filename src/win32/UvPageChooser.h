#pragma once

#include <windows.h>

#include <cstdint>

namespace quarvel {

// The UV window's page chooser: "Lightmap_", the page's number in an edit box with a spin box
// whose up arrow raises it, and the range "(0 to n)". It holds a range, not an item per page,
// so a tag claiming a million lightmaps opens at once. A number typed past the last page is
// taken as the last, and the box then shows it, so the box always names the page shown.
class UvPageChooser {
public:
    // The number box and the spin box take these identifiers; the parent's WM_COMMAND
    // gets the number box's EN_CHANGE.
    void Create(HWND parent, HINSTANCE instance, WORD numberId, WORD spinId);
    void SetFont(HFONT font);
    // The pages a tag has and the one shown.
    void Show(std::int32_t pageCount, std::int32_t current);
    // The page the box asks for after a key or a step, within the tag's pages; -1 while the box
    // is empty (a number being typed anew) or the tag has no pages.
    std::int32_t Chosen();
    // The three parts in a row from `left`, `top`, each `height` high.
    void Place(int left, int top, int height, int prefixWidth, int numberWidth, int gap,
               int rangeWidth);
    HWND Number() const { return number_; }
    void Forget() { prefix_ = number_ = spin_ = range_ = nullptr; }

private:
    HWND parent_ = nullptr;
    HWND prefix_ = nullptr;  // "Lightmap_"
    HWND number_ = nullptr;  // the n, typed or stepped
    HWND spin_ = nullptr;
    HWND range_ = nullptr;  // "(0 to 4)"
    WORD numberId_ = 0;
    std::int32_t pageCount_ = 0;
};

}  // namespace quarvel
