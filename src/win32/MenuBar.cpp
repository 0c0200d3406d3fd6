/*
 * Builds the menus from two design tables, matching items to their menu by name and keeping the
 * table's order. Accelerators are collected along the way with the same command identifiers, so
 * key and menu item send the same command.
 */
#include "win32/MenuBar.h"

#include <cstring>
#include <string>

#include "platform/WideText.h"

namespace quarvel {

HMENU MakeMenuBar(std::vector<ACCEL>& keys) {
    HMENU bar = CreateMenu();
    for (const frontend::Menu& menu : frontend::kMenus) {
        HMENU items = CreatePopupMenu();
        for (const frontend::MenuItem& item : frontend::kMenuItems) {
            if (std::strcmp(item.menu, menu.name) != 0) continue;
            std::wstring text = Widen(item.text);
            if (item.ctrlKey != '\0') {
                text += std::wstring(L"\tCtrl+") + static_cast<wchar_t>(item.ctrlKey);
                // With FVIRTKEY the character is used as a key code, so a letter in the table must
                // be a capital.
                keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(item.ctrlKey),
                                MenuCommandId(item.command)});
            }
            AppendMenuW(items, MF_STRING, MenuCommandId(item.command), text.c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), Widen(menu.text).c_str());
    }
    return bar;
}

}  // namespace quarvel
