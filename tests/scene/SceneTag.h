#pragma once

// A small level for the 3D view's tests: flat quads side by side on the ground (z = 0), none
// hiding another from above, laid on two lightmap pages so that the UV check finds an overlap
// on one and a bleed on the other.

#include <array>
#include <string>

#include "fixture/TagBuilder.h"

namespace quarvel::testing {

// A quad of two triangles from `origin`, `size` wide along x and y, its lightmap coordinates
// the square from (u, v) `uvSize` wide.
inline fixture::Material Quad(const std::string& path, std::array<float, 2> origin, float size,
                              std::array<float, 2> uv, float uvSize) {
    fixture::Material quad;
    quad.path = path;
    const float x = origin[0], y = origin[1];
    quad.vertices = {{{x, y, 0}, {0, 0, 1}},
                     {{x + size, y, 0}, {0, 0, 1}},
                     {{x + size, y + size, 0}, {0, 0, 1}},
                     {{x, y + size, 0}, {0, 0, 1}}};
    quad.lightmapVertices = {{uv[0], uv[1]},
                             {uv[0] + uvSize, uv[1]},
                             {uv[0] + uvSize, uv[1] + uvSize},
                             {uv[0], uv[1] + uvSize}};
    quad.triangles = {{0, 1, 2}, {0, 2, 3}};
    return quad;
}

// Page 0: 0_floor and 1_wall, whose UV squares overlap; page 1: 2_roof and 3_door, whose
// squares touch along an edge that is not shared, so that they bleed but do not overlap.
inline fixture::Tag SceneTag() {
    fixture::Tag tag;
    fixture::Lightmap first, second;
    first.materials = {Quad("s\\floor", {0, 0}, 4, {0.1f, 0.1f}, 0.3f),
                       Quad("s\\wall", {6, 0}, 4, {0.2f, 0.2f}, 0.3f)};
    second.materials = {Quad("s\\roof", {12, 0}, 4, {0.1f, 0.1f}, 0.2f),
                        Quad("s\\door", {18, 0}, 4, {0.3f, 0.15f}, 0.2f)};
    tag.lightmaps = {first, second};
    return tag;
}

}  // namespace quarvel::testing
