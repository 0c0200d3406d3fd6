#pragma once

#include <windows.h>

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/FrontEndTable.h"
#include "frontend/WindowCommands.h"
#include "resource.h"
#include "win32/BarProgress.h"
#include "win32/BaseWindow.h"
#include "win32/GdiObject.h"
#include "win32/Level3dWindow.h"
#include "win32/ListBoxNames.h"
#include "win32/MenuBar.h"
#include "win32/Prompts.h"
#include "win32/UvLayoutWindow.h"

namespace quarvel {

// The program's only main window: the banner, the black panel with the material list,
// "Convert!", the progress bar and the two check boxes, and the File and View menus. It makes
// the controls and forwards File > Open..., a dropped file, "Convert!" and View > UV Layout...
// and View > Level 3D... to WindowCommands.
class frmMain final : public BaseWindow<frmMain> {
public:
    explicit frmMain(HINSTANCE instance);
    ~frmMain();

    // Creates and shows the window; false when Windows refused to make it.
    bool Create(int showCommand);
    UvLayoutWindow& UvWindow() { return uvWindow_; }
    Level3dWindow& Level3d() { return level3dWindow_; }
    WindowCommands& Commands() { return *commands_; }

    // Opens the tag named by the program's arguments (its own name first).
    void OpenArguments(const std::vector<std::string>& arguments);
    // Handles a message of the message loop that is one of the windows' keys: the menu's Ctrl
    // keys from either window, Tab and the access keys inside each.
    bool TranslateKeys(MSG& message);
    HACCEL Accelerators() const { return accelerators_.get(); }

private:
    friend class BaseWindow<frmMain>;
    static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void ApplyDpi(UINT dpi);
    void LayOutControls();
    void FixWindowSize();
    void PaintBanner();
    void CreateMenuBar();
    void OnCommand(WORD id, WORD notification);
    void OnDropFiles(HDROP drop);
    LRESULT OnControlColour(HDC dc, HWND control);
    int Scale(int designPixels) const;

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;

    // The design's controls (Image1 is painted, not a control of its own).
    HWND panel_ = nullptr;             // Frame1
    HWND listLabel_ = nullptr;         // Label1
    HWND listBox_ = nullptr;           // List1
    HWND convertButton_ = nullptr;     // Command1
    HWND progressBar_ = nullptr;       // ProgressBar1
    HWND textureCoordsBox_ = nullptr;  // Check2
    HWND normalsBox_ = nullptr;        // Check1

    struct AcceleratorsDeleter {
        void operator()(HACCEL table) const { DestroyAcceleratorTable(table); }
    };
    std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorsDeleter> accelerators_;
    GdiObject<HBITMAP> banner_;
    GdiObject<HFONT> font_;
    std::array<GdiObject<HBRUSH>, std::size(frontend::kLooks)> brushes_;  // the looks' backgrounds

    ListBoxNames listView_;
    BarProgress progress_;
    DialogPrompter prompter_;
    MessageBoxShower messages_;
    std::optional<WindowCommands> commands_;
    UvLayoutWindow uvWindow_;
    Level3dWindow level3dWindow_;
};

}  // namespace quarvel
