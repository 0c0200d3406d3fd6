#pragma once

// Draws a SceneFrame with OpenGL 3.3 core or OpenGL ES 3.0 (WebGL 2): one set of shaders
// whose first line names the dialect, the buffers uploaded only when their versions change.
// A front end makes the context current, then constructs, draws and destroys the renderer
// with it current. A renderer draws the frames of one view model: the buffers' versions are
// that model's own.

#include <cstdint>
#include <string>

#include "glview/GlFunctions.h"
#include "scene/SceneFrame.h"

namespace quarvel {

enum class GlDialect { desktop33, es30 };

// The shaders' first lines for a dialect: "#version 330 core", or "#version 300 es" with the
// precisions ES asks for.
std::string ShaderHeader(GlDialect dialect);

class SceneRenderer {
public:
    SceneRenderer(const gl::Loader& load, GlDialect dialect);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Whether the functions loaded and the shaders compiled; Error() says what failed.
    bool Ready() const { return program_ != 0; }
    const std::string& Error() const { return error_; }

    // Clears to the background and draws the frame's triangles; the framebuffer is the
    // context's current one, the viewport the frame's.
    void Draw(const SceneFrame& frame);

private:
    void Upload(const SceneFrame& frame);

    gl::Functions gl_;
    std::string error_;
    gl::Uint program_ = 0;
    gl::Uint vertexArray_ = 0;
    // positions, normals, uvs, charts, materials, colours
    gl::Uint buffers_[6] = {};
    std::uint64_t meshVersion_ = ~std::uint64_t{0};
    std::uint64_t coloursVersion_ = ~std::uint64_t{0};
    gl::Sizei corners_ = 0;
    gl::Int uniforms_[11] = {};
};

// The background behind the level.
inline constexpr float kSceneBackground[3] = {34 / 255.0f, 38 / 255.0f, 46 / 255.0f};

}  // namespace quarvel
