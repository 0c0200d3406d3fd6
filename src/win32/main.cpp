// quarvel.exe: the native Windows window. A path on the command line opens as a dropped file
// would, so a tag can be opened from Explorer's "Open with" or a shortcut.

// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>

#include "platform/FileSystem.h"
#include "win32/frmMain.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    quarvel::frmMain window(instance);
    if (!window.Create(showCommand)) return 1;

    // The arguments come from the process's UTF-16 command line; wWinMain has no argv.
    window.OpenArguments(quarvel::ProgramArguments(0, nullptr));

    // Ctrl+O from either window; Tab and the access keys move between the controls of each.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.TranslateKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
