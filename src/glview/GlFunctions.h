/*
 * Keeps one macro list from which both the fields of Functions and the code that fills them are
 * generated, so a function is added in a single place. The types and constants take the place of a
 * GL header and go straight into the loaded functions. The fields start null and LoadFunctions
 * fills them, so a caller has to find `missing` empty before calling through the table.
 */
#pragma once

// The few OpenGL 3.3 core / OpenGL ES 3.0 functions the scene renderer calls, loaded by name
// through a callback, so that any context can feed it: Qt's, one made with WGL, or WebGL 2's
// through the browser build. No system GL header is needed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#if defined(_WIN32)
// The pointers must carry the driver's calling convention. In 32-bit Windows code the called
// function removes its own arguments, so a plain pointer would leave the stack wrong; 64-bit
// Windows ignores the keyword.
#define QUARVEL_GL_CALL __stdcall
#else
#define QUARVEL_GL_CALL
#endif

namespace quarvel::gl {

using Enum = unsigned int;
using Uint = unsigned int;
using Int = int;
using Sizei = int;
using Char = char;

// These numbers are fixed by the OpenGL standard and reach the driver as they are, so a wrong
// digit still compiles and fails only at run time. The three here name the component types of
// vertex data.
inline constexpr Enum kFloat = 0x1406, kUnsignedInt = 0x1405, kUnsignedByte = 0x1401;
// The target that vertex data is bound to, and the hint that it is written once and drawn many
// times.
inline constexpr Enum kArrayBuffer = 0x8892, kStaticDraw = 0x88E4;
inline constexpr Enum kVertexShader = 0x8B31, kFragmentShader = 0x8B30;
// The first is asked of a shader through GetShaderiv, the second of a program through
// GetProgramiv.
inline constexpr Enum kCompileStatus = 0x8B81, kLinkStatus = 0x8B82;
// With kLess a fragment is kept only when it is nearer than what is already there; at equal depth
// the first one drawn stays.
inline constexpr Enum kTriangles = 0x0004, kDepthTest = 0x0B71, kLess = 0x0201;
// Single bits, joined with | for one Clear call: 0x4000 | 0x0100 is 0x4100, which clears both
// buffers.
inline constexpr Uint kColourBufferBit = 0x4000, kDepthBufferBit = 0x0100;

// name: the field, its GL name "gl" + name.
#define QUARVEL_GL_FUNCTIONS(X)                                                        \
    X(CreateShader, Uint, (Enum))                                                      \
    X(ShaderSource, void, (Uint, Sizei, const Char* const*, const Int*))               \
    X(CompileShader, void, (Uint))                                                     \
    X(GetShaderiv, void, (Uint, Enum, Int*))                                           \
    X(GetShaderInfoLog, void, (Uint, Sizei, Sizei*, Char*))                            \
    X(DeleteShader, void, (Uint))                                                      \
    X(CreateProgram, Uint, ())                                                         \
    X(AttachShader, void, (Uint, Uint))                                                \
    X(LinkProgram, void, (Uint))                                                       \
    X(GetProgramiv, void, (Uint, Enum, Int*))                                          \
    X(GetProgramInfoLog, void, (Uint, Sizei, Sizei*, Char*))                           \
    X(DeleteProgram, void, (Uint))                                                     \
    X(UseProgram, void, (Uint))                                                        \
    X(GetUniformLocation, Int, (Uint, const Char*))                                    \
    X(UniformMatrix4fv, void, (Int, Sizei, unsigned char, const float*))               \
    X(Uniform1i, void, (Int, Int))                                                     \
    X(Uniform1ui, void, (Int, Uint))                                                   \
    X(Uniform1f, void, (Int, float))                                                   \
    X(Uniform3f, void, (Int, float, float, float))                                     \
    X(GenVertexArrays, void, (Sizei, Uint*))                                           \
    X(BindVertexArray, void, (Uint))                                                   \
    X(DeleteVertexArrays, void, (Sizei, const Uint*))                                  \
    X(GenBuffers, void, (Sizei, Uint*))                                                \
    X(BindBuffer, void, (Enum, Uint))                                                  \
    X(BufferData, void, (Enum, std::ptrdiff_t, const void*, Enum))                     \
    X(DeleteBuffers, void, (Sizei, const Uint*))                                       \
    X(EnableVertexAttribArray, void, (Uint))                                           \
    X(VertexAttribPointer, void, (Uint, Int, Enum, unsigned char, Sizei, const void*)) \
    X(VertexAttribIPointer, void, (Uint, Int, Enum, Sizei, const void*))               \
    X(DrawArrays, void, (Enum, Int, Sizei))                                            \
    X(Viewport, void, (Int, Int, Sizei, Sizei))                                        \
    X(ClearColor, void, (float, float, float, float))                                  \
    X(Clear, void, (Uint))                                                             \
    X(Enable, void, (Enum))                                                            \
    X(DepthFunc, void, (Enum))

// Each entry of the list becomes one pointer: X(CreateShader, Uint, (Enum)) gives
// `Uint(QUARVEL_GL_CALL* CreateShader)(Enum) = nullptr;`. The parentheses around the parameters
// keep their commas inside one macro argument.
struct Functions {
#define QUARVEL_GL_FIELD(name, result, parameters) \
    result(QUARVEL_GL_CALL* name) parameters = nullptr;
    QUARVEL_GL_FUNCTIONS(QUARVEL_GL_FIELD)
#undef QUARVEL_GL_FIELD
};

// Finds a function by its GL name ("glCreateShader"); nullptr when the context has none.
using Loader = std::function<void*(const char* name)>;

// Every function through `load`; the names of those not found, space-separated, in `missing`.
Functions LoadFunctions(const Loader& load, std::string& missing);

}  // namespace quarvel::gl
