#pragma once

#include <windows.h>

#include <string>

#include "frontend/WindowCommands.h"

namespace quarvel {

// List1 as a virtual list box (LBS_NODATA | LBS_OWNERDRAWFIXED): the box holds only a count,
// and each visible row is drawn from the names when Windows asks for it, so a tag of millions
// of materials costs no more than a tag of ten.
class ListBoxNames final : public MaterialListView {
public:
    void Attach(HWND listBox) { listBox_ = listBox; }
    void Clear() override;
    void ShowNames(const MaterialNames& names) override;

    // The text of a row, empty for a row the box does not hold.
    std::wstring RowText(std::size_t row) const;
    // Draws one row on its WM_DRAWITEM: white on navy, the system's colours when selected.
    void DrawRow(const DRAWITEMSTRUCT& item) const;

private:
    HWND listBox_ = nullptr;
    const MaterialNames* names_ = nullptr;
};

}  // namespace quarvel
