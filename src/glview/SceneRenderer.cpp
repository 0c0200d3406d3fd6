/*
 * Compiles and links the level's shaders once, keeps the mesh in six vertex buffers recorded by
 * one vertex array, and draws it with a frame's camera, highlight and checker. Construction stops
 * at the first failure with error_ set and program_ still 0, and then Draw and the destructor do
 * nothing. Draw clears, lets Upload refill the buffers whose version changed, sets the uniforms
 * and draws corners_ vertices.
 */
#include "glview/SceneRenderer.h"

#include <vector>

#include "glview/SceneShaders.h"
#include "scene/SceneColours.h"

namespace quarvel {
namespace {
// Indexes both kUniformNames and uniforms_, so the order must match the names below. kUniforms is
// the count, 11, and must not exceed the size of uniforms_.
enum Uniform {
    kMatrix,
    kChart,
    kMaterialA,
    kMaterialB,
    kTowardsEye,
    kHighlightRgb,
    kHighlightShare,
    kChecker,
    kCheckerSize,
    kCheckerShade,
    kAmbientLight,
    kUniforms
};
// The names must be spelled as in the shaders: an unknown one gets location -1, and OpenGL
// silently ignores values set there.
constexpr const char* kUniformNames[kUniforms] = {
    "viewProjection", "highlightChart",  "highlightA",   "highlightB",
    "towardsEye",     "highlightColour", "highlightMix", "checker",
    "checkerSize",    "checkerDark",     "ambient"};

}  // namespace

std::string ShaderHeader(GlDialect dialect) {
    return dialect == GlDialect::desktop33
               ? "#version 330 core\n"
               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

SceneRenderer::SceneRenderer(const gl::Loader& load, GlDialect dialect) {
    std::string missing;
    gl_ = gl::LoadFunctions(load, missing);
    // Nothing may be called through the table before this test, since the functions not found are
    // null.
    if (!missing.empty()) {
        error_ = "OpenGL functions missing: " + missing;
        return;
    }
    const auto compile = [&](gl::Enum kind, const char* body) -> gl::Uint {
        const std::string source = ShaderHeader(dialect) + body;
        const char* text = source.c_str();
        const gl::Uint shader = gl_.CreateShader(kind);
        // The null lengths mean the text ends at its zero byte. OpenGL copies it, so `source` may
        // go when the lambda returns.
        gl_.ShaderSource(shader, 1, &text, nullptr);
        gl_.CompileShader(shader);
        gl::Int ok = 0;
        gl_.GetShaderiv(shader, gl::kCompileStatus, &ok);
        if (!ok) {
            char log[1024] = {};
            gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error_ = std::string("a shader did not compile: ") + log;
            gl_.DeleteShader(shader);
            // OpenGL never gives a shader the name 0, so 0 can stand for failure.
            return 0;
        }
        return shader;
    };
    const gl::Uint vertex = compile(gl::kVertexShader, kLevelVertexShader);
    // Skipped when the vertex shader failed, so error_ keeps that first message.
    const gl::Uint fragment = vertex ? compile(gl::kFragmentShader, kLevelFragmentShader) : 0;
    if (!vertex || !fragment) {
        if (vertex) gl_.DeleteShader(vertex);
        return;
    }
    const gl::Uint program = gl_.CreateProgram();
    gl_.AttachShader(program, vertex);
    gl_.AttachShader(program, fragment);
    gl_.LinkProgram(program);
    // An attached shader is only marked here and goes when its program is deleted, so the failing
    // path below frees it too.
    gl_.DeleteShader(vertex);
    gl_.DeleteShader(fragment);
    gl::Int linked = 0;
    gl_.GetProgramiv(program, gl::kLinkStatus, &linked);
    if (!linked) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
        error_ = std::string("the shaders did not link: ") + log;
        gl_.DeleteProgram(program);
        return;
    }
    // Set only once linking has succeeded: a nonzero program_ is what Ready, Draw and the
    // destructor go by.
    program_ = program;
    for (int u = 0; u < kUniforms; ++u)
        uniforms_[u] = gl_.GetUniformLocation(program_, kUniformNames[u]);
    gl_.GenVertexArrays(1, &vertexArray_);
    gl_.GenBuffers(6, buffers_);
}

SceneRenderer::~SceneRenderer() {
    if (!program_) return;
    gl_.DeleteBuffers(6, buffers_);
    gl_.DeleteVertexArrays(1, &vertexArray_);
    gl_.DeleteProgram(program_);
}

void SceneRenderer::Upload(const SceneFrame& frame) {
    // Bound first, because it records the attribute pointers set below. Each pointer also takes
    // the buffer bound at that moment, so it has to follow its own fill.
    gl_.BindVertexArray(vertexArray_);
    const auto fill = [&](int slot, const void* data, std::size_t bytes) {
        gl_.BindBuffer(gl::kArrayBuffer, buffers_[slot]);
        gl_.BufferData(gl::kArrayBuffer, static_cast<std::ptrdiff_t>(bytes), data, gl::kStaticDraw);
    };
    if (frame.meshVersion != meshVersion_) {
        meshVersion_ = frame.meshVersion;
        const LevelMesh* mesh = frame.mesh;
        // Materials hold one entry per corner, so their count is the number of vertices to draw.
        corners_ = mesh ? static_cast<gl::Sizei>(mesh->materials.size()) : 0;
        const LevelMesh empty;
        const LevelMesh& m = mesh ? *mesh : empty;
        fill(0, m.positions.data(), m.positions.size() * sizeof(float));
        gl_.VertexAttribPointer(0, 3, gl::kFloat, 0, 0, nullptr);
        fill(1, m.normals.data(), m.normals.size() * sizeof(float));
        gl_.VertexAttribPointer(1, 3, gl::kFloat, 0, 0, nullptr);
        fill(2, m.uvs.data(), m.uvs.size() * sizeof(float));
        gl_.VertexAttribPointer(2, 2, gl::kFloat, 0, 0, nullptr);
        fill(3, m.charts.data(), m.charts.size() * sizeof(std::uint32_t));
        gl_.VertexAttribIPointer(3, 1, gl::kUnsignedInt, 0, nullptr);
        fill(4, m.materials.data(), m.materials.size() * sizeof(std::uint32_t));
        gl_.VertexAttribIPointer(4, 1, gl::kUnsignedInt, 0, nullptr);
        for (gl::Uint a = 0; a < 6; ++a) gl_.EnableVertexAttribArray(a);
        // A value never equals its complement, so the test below is sure to pass: version 3 leaves
        // ~3 here, and the colour buffer is sized for the new corner count.
        coloursVersion_ = ~frame.coloursVersion;  // the colours go with the mesh
    }
    if (frame.coloursVersion != coloursVersion_) {
        coloursVersion_ = frame.coloursVersion;
        const std::vector<std::uint32_t> none;
        const std::vector<std::uint32_t>& colours = frame.colours ? *frame.colours : none;
        // A mesh drawn before its colours are made takes none rather than reading past them.
        const bool whole = colours.size() == static_cast<std::size_t>(corners_);
        // Four bytes per corner, so 9 corners take 36. Null data still reserves that size, which
        // keeps the draw inside the buffer.
        fill(5, whole ? colours.data() : nullptr, static_cast<std::size_t>(corners_) * 4);
        // Normalized: the bytes 0 to 255 reach the shader as 0.0 to 1.0.
        gl_.VertexAttribPointer(5, 4, gl::kUnsignedByte, 1, 0, nullptr);
    }
}

void SceneRenderer::Draw(const SceneFrame& frame) {
    if (!program_) return;
    gl_.Viewport(0, 0, frame.viewport.width, frame.viewport.height);
    gl_.ClearColor(kSceneBackground[0], kSceneBackground[1], kSceneBackground[2], 1);
    gl_.Clear(gl::kColourBufferBit | gl::kDepthBufferBit);
    // Comes before the corner test because it sets corners_; an empty mesh leaves just the cleared
    // background.
    Upload(frame);
    if (corners_ == 0) return;
    gl_.Enable(gl::kDepthTest);
    gl_.DepthFunc(gl::kLess);
    gl_.UseProgram(program_);
    // The 0 means no transposing: the matrix is read column by column.
    gl_.UniformMatrix4fv(uniforms_[kMatrix], 1, 0, frame.viewProjection.data());
    // The vertex shader never lights a chart or material numbered 0xFFFFFFFF, so that value
    // highlights nothing.
    gl_.Uniform1ui(uniforms_[kChart], frame.highlight.chart);
    gl_.Uniform1ui(uniforms_[kMaterialA], frame.highlight.materialA);
    gl_.Uniform1ui(uniforms_[kMaterialB], frame.highlight.materialB);
    gl_.Uniform3f(uniforms_[kTowardsEye], float(frame.towardsEye[0]), float(frame.towardsEye[1]),
                  float(frame.towardsEye[2]));
    gl_.Uniform3f(uniforms_[kHighlightRgb], kHighlightColour[0], kHighlightColour[1],
                  kHighlightColour[2]);
    gl_.Uniform1f(uniforms_[kHighlightShare], kHighlightMix);
    gl_.Uniform1i(uniforms_[kChecker], frame.checker ? 1 : 0);
    gl_.Uniform1f(uniforms_[kCheckerSize], float(frame.checkerSize));
    gl_.Uniform1f(uniforms_[kCheckerShade], kCheckerDark);
    gl_.Uniform1f(uniforms_[kAmbientLight], kAmbient);
    gl_.BindVertexArray(vertexArray_);
    gl_.DrawArrays(gl::kTriangles, 0, corners_);
    // Unbound, so that later attribute calls in this context do not change the recorded layout.
    gl_.BindVertexArray(0);
}

}  // namespace quarvel
