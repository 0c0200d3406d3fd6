#pragma once

// Everything a renderer needs to draw one frame of the level, made by the shared view model:
// the buffers, their versions (upload again only when they change), the matrix and the
// highlight. A renderer reads nothing else.

#include <cstdint>
#include <vector>

#include "scene/LevelMesh.h"
#include "scene/OrbitCamera.h"

namespace quarvel {

// What the view draws brighter: a chart (level-wide, LevelMesh::charts) and up to two
// materials (kNoMaterialKey for none).
inline constexpr std::uint32_t kNoMaterialKey = 0xFFFFFFFFu;
struct SceneHighlight {
    std::uint32_t chart = kNoChartKey;
    std::uint32_t materialA = kNoMaterialKey;
    std::uint32_t materialB = kNoMaterialKey;
};

// The highlight's colour, mixed over a highlighted triangle's own at kHighlightMix.
inline constexpr float kHighlightColour[3] = {150 / 255.0f, 220 / 255.0f, 120 / 255.0f};
inline constexpr float kHighlightMix = 0.8f;

struct SceneFrame {
    const LevelMesh* mesh = nullptr;  // nullptr: clear only
    std::uint64_t meshVersion = 0;
    const std::vector<std::uint32_t>* colours = nullptr;  // RGBA a corner
    std::uint64_t coloursVersion = 0;
    Mat4 viewProjection{};
    Viewport viewport;
    Vec3 towardsEye{0, 0, 1};  // the light comes from the eye
    SceneHighlight highlight;
    bool checker = false;
    int checkerSize = 1024;
};

// How bright a surface is drawn: a little light everywhere, the rest as it faces the eye
// (either side). The shaders compute the same.
inline constexpr float kAmbient = 0.45f;
inline float Shade(const float* normal, const Vec3& towardsEye) {
    const double d =
        normal[0] * towardsEye[0] + normal[1] * towardsEye[1] + normal[2] * towardsEye[2];
    return kAmbient + (1 - kAmbient) * static_cast<float>(d < 0 ? -d : d);
}

}  // namespace quarvel
