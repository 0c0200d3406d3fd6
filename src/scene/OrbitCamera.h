#pragma once

// The 3D view's camera, moved as level editors move theirs: it orbits a target, pans across the
// view, zooms towards the pointer, frames the level and walks with W A S D Q E. Z is up, as in
// the level. Distances are in the OBJ's units (the tag's x 100).

#include <array>
#include <optional>

#include "scene/LevelMesh.h"
#include "scene/TriangleBvh.h"

namespace quarvel {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<float, 16>;  // column after column, as OpenGL takes it

struct Viewport {
    int width = 1;
    int height = 1;
};

struct OrbitCamera {
    Vec3 target{0, 0, 0};
    double yaw = 0.6;     // radians about Z, 0 looking along -X from +X
    double pitch = 0.45;  // radians above the horizon, the eye looking down
    double distance = 1000;
    double fieldOfView = 0.9;   // vertical, radians
    double levelRadius = 1000;  // half the level's diagonal: sets the clipping planes and steps
};

inline constexpr double kMaxPitch = 1.55;
inline constexpr double kZoomStep = 1.25;  // one wheel notch

Vec3 EyeOf(const OrbitCamera& camera);
// Where the camera looks, of unit length.
Vec3 ForwardOf(const OrbitCamera& camera);

struct ClipPlanes {
    double nearest = 1;  // windows.h takes the plain names for macros
    double farthest = 1000;
};
// From the level's size and the eye's distance to it: the whole level within, the near plane
// as far out as the depth buffer's precision asks.
ClipPlanes ClipPlanesOf(const OrbitCamera& camera);

// The projection times the view.
Mat4 ViewProjection(const OrbitCamera& camera, const Viewport& viewport);

// The ray from the eye through a pixel (x right, y down, from the top left, pixel centres at
// .5).
Ray RayThrough(const OrbitCamera& camera, const Viewport& viewport, double x, double y);
// The pixel a point projects to, none behind the eye.
std::optional<std::array<double, 2>> Project(const OrbitCamera& camera, const Viewport& viewport,
                                             const Vec3& point);

// The whole box in view, the direction kept.
void Frame(OrbitCamera& camera, const Viewport& viewport, const Bounds& box);
// A drag of the pointer by these pixels turns the view about the target.
void Orbit(OrbitCamera& camera, double dx, double dy);
// A drag moves the view so that the target's plane follows the pointer.
void Pan(OrbitCamera& camera, const Viewport& viewport, double dx, double dy);
// Wheel notches at a pixel: each notch in (positive) takes the eye kZoomStep times closer, the
// point under the pointer on the target's plane staying under it.
void ZoomAt(OrbitCamera& camera, const Viewport& viewport, double x, double y, int notches);

enum class CameraKey { forward, back, left, right, down, up };  // W S A D Q E
// One step of a walk: a tenth of the distance to the target, at least a thousandth of the
// level, target and eye together.
void Walk(OrbitCamera& camera, CameraKey key);

}  // namespace quarvel
