#pragma once

// The level's shaders without their version line (ShaderHeader gives it per dialect): the
// desktop renderer compiles them, and the page's WebGL 2 drawing takes the same text
// (design.js).

namespace quarvel {

inline constexpr const char* kLevelVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in uint chart;
layout(location = 4) in uint material;
layout(location = 5) in vec4 colour;
uniform mat4 viewProjection;
uniform uint highlightChart;
uniform uint highlightA;
uniform uint highlightB;
out vec3 shadeNormal;
out vec2 lightmapUv;
out vec4 surfaceColour;
flat out uint lit;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    shadeNormal = normal;
    lightmapUv = uv;
    surfaceColour = colour;
    bool chartLit = chart == highlightChart && chart != 0xFFFFFFFFu;
    bool materialLit = material != 0xFFFFFFFFu && (material == highlightA || material == highlightB);
    lit = chartLit || materialLit ? 1u : 0u;
}
)";

// Shade() as SceneFrame.h writes it, with its constants, and the checker's kCheckerDark.
inline constexpr const char* kLevelFragmentShader = R"(
uniform vec3 towardsEye;
uniform vec3 highlightColour;
uniform float highlightMix;
uniform int checker;
uniform float checkerSize;
uniform float checkerDark;
uniform float ambient;
in vec3 shadeNormal;
in vec2 lightmapUv;
in vec4 surfaceColour;
flat in uint lit;
out vec4 fragmentColour;
void main() {
    vec3 c = surfaceColour.rgb;
    if (checker == 1) {
        vec2 cell = floor(lightmapUv * checkerSize);
        if (mod(cell.x + cell.y, 2.0) >= 1.0) c *= checkerDark;
    }
    if (lit == 1u) c = mix(c, highlightColour, highlightMix);
    float shade = ambient + (1.0 - ambient) * abs(dot(shadeNormal, towardsEye));
    fragmentColour = vec4(c * shade, 1.0);
}
)";

}  // namespace quarvel
