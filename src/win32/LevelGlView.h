#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/LevelViewModel.h"
#include "glview/SceneRenderer.h"
#include "win32/BaseWindow.h"
#include "win32/WglContext.h"

namespace quarvel {

// The 3D window's drawing area: a child window with a WGL context of its own on which the
// shared renderer draws the view's frame. It hands the pointer, the wheel and the keys to the
// view in its client pixels: a drag orbits, Shift or the middle button pans, the wheel zooms
// at the pointer, a double click or Home frames the level, W A S D Q E move.
class LevelGlView final : public BaseWindow<LevelGlView> {
public:
    explicit LevelGlView(HINSTANCE instance) : BaseWindow(instance) {}
    ~LevelGlView();

    // changed: the pointer text or the highlight changed; clicked: a click, not a drag.
    bool Create(HWND parent, WORD id, LevelViewModel& view, std::function<void()> changed,
                std::function<void(POINT)> clicked);
    // Why the renderer could not start, empty when it draws.
    const std::string& Failure() const { return failure_; }
    // Draws the frame now and shows it.
    void Draw();
    // Draws the frame and reads it back: RGBA rows from the top, View().width wide.
    std::vector<std::uint8_t> Capture();

private:
    friend class BaseWindow<LevelGlView>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMouse(UINT message, WPARAM wParam, POINT at);
    void OnKey(WPARAM key);
    void StartRenderer();
    void StopRenderer();

    LevelViewModel* view_ = nullptr;
    std::function<void()> changed_;
    std::function<void(POINT)> clicked_;
    WglContext context_;
    std::unique_ptr<SceneRenderer> renderer_;
    using ReadPixels = void(WINAPI*)(int, int, int, int, unsigned, unsigned, void*);
    ReadPixels readPixels_ = nullptr;
    std::string failure_;
    std::optional<POINT> pressedAt_, dragFrom_;
    bool dragged_ = false;
    bool trackingLeave_ = false;
};

}  // namespace quarvel
