#pragma once

#include <windows.h>

#include <vector>

#include "design/FrontEndTable.h"
#include "resource.h"

namespace quarvel {

// The WM_COMMAND identifier of a menu item's command.
constexpr WORD MenuCommandId(frontend::MenuCommand command) {
    return static_cast<WORD>(IDM_FIRST_COMMAND + static_cast<int>(command));
}

// The menu bar from the front-end table, an item's identifier its command's. An item with a
// Ctrl key shows it after a tab, and the key is added to `keys` for an accelerator table.
HMENU MakeMenuBar(std::vector<ACCEL>& keys);

}  // namespace quarvel
