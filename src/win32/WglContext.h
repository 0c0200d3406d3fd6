#pragma once

#include <windows.h>

#include <string>

#include "glview/GlFunctions.h"

namespace quarvel {

// An OpenGL context on a window's device context: an OpenGL 3.3 core context made through
// wglCreateContextAttribsARB where the driver has it, else the context the pixel format gives.
// The window's class needs CS_OWNDC, so that the device context lives as long as the window.
class WglContext {
public:
    WglContext() = default;
    ~WglContext() { Release(); }
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // Makes the context on the window and leaves it current; false with Error() saying why.
    bool Create(HWND window);
    void Release();
    bool MakeCurrent() const { return rc_ != nullptr && wglMakeCurrent(dc_, rc_) != FALSE; }
    void Swap() const { SwapBuffers(dc_); }
    HDC Dc() const { return dc_; }
    HGLRC Rc() const { return rc_; }
    const std::string& Error() const { return error_; }
    // Finds a function of the current context; the OpenGL 1.1 ones are opengl32's own.
    gl::Loader Loader() const;

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC rc_ = nullptr;
    HMODULE opengl32_ = nullptr;
    std::string error_;
};

}  // namespace quarvel
