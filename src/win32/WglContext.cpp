/*
 * Gives a window a double-buffered OpenGL context and a loader for its functions. Create picks a
 * pixel format, makes a plain context and, through it, tries for a 3.3 core one; on success the
 * context is left current on the calling thread. Loader comes after that, since it takes the
 * module handle Create stores and wglGetProcAddress needs a current context. Release undoes it
 * all, and Create calls it first, so it can be repeated.
 */
#include "win32/WglContext.h"

#include <cstdint>

namespace quarvel {
namespace {

// wglCreateContextAttribsARB's names, from its extension.
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfileBit = 0x0001;
using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// wglGetProcAddress answers some drivers' missing functions with 1, 2, 3 or -1 instead of null.
bool Found(PROC function) {
    const auto value = reinterpret_cast<std::intptr_t>(function);
    return value != 0 && value != 1 && value != 2 && value != 3 && value != -1;
}

}  // namespace

bool WglContext::Create(HWND window) {
    Release();
    window_ = window;
    dc_ = GetDC(window);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 24;
    wanted.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc_, &wanted);
    if (format == 0 || !SetPixelFormat(dc_, format, &wanted)) {
        error_ = "Windows offers no OpenGL pixel format for the view.";
        // The device context stays held after a failure, until Release gives it back.
        return false;
    }
    // wglGetProcAddress answers only while a context is current, so a plain one has to come first.
    HGLRC first = wglCreateContext(dc_);
    if (first == nullptr || !wglMakeCurrent(dc_, first)) {
        if (first != nullptr) wglDeleteContext(first);
        error_ = "Windows could not make an OpenGL context for the view.";
        return false;
    }
    rc_ = first;
    // The 3.3 core context when the driver makes one; the first context otherwise, whose
    // version the renderer's shaders then tell apart.
    const PROC found = wglGetProcAddress("wglCreateContextAttribsARB");
    const auto createAttribs =
        reinterpret_cast<CreateContextAttribs>(reinterpret_cast<void*>(found));
    if (Found(found)) {
        const int attributes[] = {
            kContextMajorVersion,   3, kContextMinorVersion, 3, kContextProfileMask,
            kContextCoreProfileBit, 0};
        // A null answer leaves the first context current and in rc_.
        if (HGLRC core = createAttribs(dc_, nullptr, attributes)) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(first);
            rc_ = core;
            wglMakeCurrent(dc_, rc_);
        }
    }
    opengl32_ = GetModuleHandleW(L"opengl32.dll");
    return true;
}

void WglContext::Release() {
    if (rc_ != nullptr) {
        // A context is current per thread, so another context current here is left alone.
        if (wglGetCurrentContext() == rc_) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc_);
        rc_ = nullptr;
    }
    // Needs window_, so this comes before the fields are cleared.
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
    dc_ = nullptr;
    window_ = nullptr;
}

gl::Loader WglContext::Loader() const {
    // Copied so that the returned loader does not refer to this object.
    HMODULE opengl32 = opengl32_;
    return [opengl32](const char* name) -> void* {
        const PROC function = wglGetProcAddress(name);
        if (Found(function)) return reinterpret_cast<void*>(function);
        // wglGetProcAddress does not return the OpenGL 1.1 functions, such as glClear;
        // opengl32.dll exports those itself.
        return opengl32 != nullptr ? reinterpret_cast<void*>(GetProcAddress(opengl32, name))
                                   : nullptr;
    };
}

}  // namespace quarvel
