// quarvel.exe: the native Windows window. A path on the command line opens as a dropped file
// would, so a tag can be opened from Explorer's "Open with" or a shortcut.

// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <shellapi.h>

#include "platform/WideText.h"
#include "win32/frmMain.h"

namespace {

bool IsDialogKey(HWND window, MSG& message) {
    return window != nullptr && IsDialogMessageW(window, &message);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    quarvel::frmMain window(instance);
    if (!window.Create(showCommand)) return 1;

    int argumentCount = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
    if (arguments != nullptr) {
        if (argumentCount > 1) window.OpenPath(quarvel::Narrow(arguments[1]));
        LocalFree(arguments);
    }

    // Tab and the access keys move between the controls of either window.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogKey(window.UvWindow().Handle(), message)) continue;
        if (IsDialogKey(window.Handle(), message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
