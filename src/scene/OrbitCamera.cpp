/*
 * Derives the eye, the view axes, the matrix and pixel rays afresh from a target, two angles and a
 * distance, with nothing cached between calls. Drawing, picking and projecting share BasisOf,
 * HalfHeight and Aspect, so a change to one of these moves them together. Orbit turns the angles,
 * Pan and Walk shift the target, and ZoomAt changes target and distance. Frame sets levelRadius,
 * from which the clip planes, the zoom limits and the smallest walking step follow, so it belongs
 * before the others when a new level comes.
 */
#include "scene/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace quarvel {
namespace {

Vec3 Add(const Vec3& a, const Vec3& b, double scale = 1) {
    return {a[0] + scale * b[0], a[1] + scale * b[1], a[2] + scale * b[2]};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Unit(const Vec3& a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 0 ? Vec3{a[0] / length, a[1] / length, a[2] / length} : Vec3{0, 0, 1};
}

// The camera's right and up, of unit length.
struct Basis {
    Vec3 forward, right, up;
};
// Right is forward crossed with Z, which vanishes when looking straight up or down; kMaxPitch
// stays just short of that. Up needs no Unit, being the cross product of two perpendicular unit
// vectors. At yaw 0 and pitch 0, forward is (-1,0,0), right (0,1,0) and up (0,0,1).
Basis BasisOf(const OrbitCamera& camera) {
    const Vec3 forward = ForwardOf(camera);
    const Vec3 right = Unit(Cross(forward, {0, 0, 1}));
    return {forward, right, Cross(right, forward)};
}

// Sizes below 1 count as 1, so an empty viewport does not divide by zero.
double Aspect(const Viewport& viewport) {
    return double(std::max(viewport.width, 1)) / double(std::max(viewport.height, 1));
}

// Half the view's height at unit distance.
double HalfHeight(const OrbitCamera& camera) {
    return std::tan(camera.fieldOfView / 2);
}

// A pixel as a direction from the eye, on the plane at unit distance ahead.
Vec3 DirectionThrough(const OrbitCamera& camera, const Viewport& viewport, double x, double y) {
    const Basis basis = BasisOf(camera);
    const double h = HalfHeight(camera);
    // Pixels 0 to width become -1 to 1, and y is flipped because pixels count downwards. In an 800
    // x 400 view, x = 600 gives 0.5 * h * 2 = h.
    const double across = (2 * x / std::max(viewport.width, 1) - 1) * h * Aspect(viewport);
    const double upward = (1 - 2 * y / std::max(viewport.height, 1)) * h;
    // Left unnormalised on purpose of the callers' arithmetic: the part along forward is exactly
    // 1, so a multiple of this vector equals depth ahead of the eye. ZoomAt relies on that.
    return Add(Add(basis.forward, basis.right, across), basis.up, upward);
}

}  // namespace

Vec3 ForwardOf(const OrbitCamera& camera) {
    return {-std::cos(camera.pitch) * std::cos(camera.yaw),
            -std::cos(camera.pitch) * std::sin(camera.yaw), -std::sin(camera.pitch)};
}

Vec3 EyeOf(const OrbitCamera& camera) {
    return Add(camera.target, ForwardOf(camera), -camera.distance);
}

ClipPlanes ClipPlanesOf(const OrbitCamera& camera) {
    // Distance 1000 and radius 1000 give planes at 0.03 and 3000.
    const double farthest = camera.distance + 2 * std::max(camera.levelRadius, 1e-3);
    // 24 depth bits: a ratio of 10^5 keeps surfaces a part in a thousand of the view apart.
    return {farthest / 1e5, farthest};
}

Mat4 ViewProjection(const OrbitCamera& camera, const Viewport& viewport) {
    const Basis b = BasisOf(camera);
    const Vec3 eye = EyeOf(camera);
    const ClipPlanes clip = ClipPlanesOf(camera);
    const double f = 1 / HalfHeight(camera);
    const double sx = f / Aspect(viewport);
    // These two terms map depth to OpenGL's range: after the division by w, the nearest plane
    // lands on -1 and the farthest on 1.
    const double a = (clip.farthest + clip.nearest) / (clip.nearest - clip.farthest);
    const double c = 2 * clip.farthest * clip.nearest / (clip.nearest - clip.farthest);
    // Rows of the view: right, up, -forward, each with its translation.
    const Vec3 rows[3] = {b.right, b.up, {-b.forward[0], -b.forward[1], -b.forward[2]}};
    double view[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) view[r][k] = rows[r][static_cast<std::size_t>(k)];
        // Moves the eye to the origin of the view.
        view[r][3] = -Dot(rows[r], eye);
    }
    Mat4 m{};
    for (int col = 0; col < 4; ++col) {
        m[static_cast<std::size_t>(col * 4 + 0)] = float(sx * view[0][col]);
        m[static_cast<std::size_t>(col * 4 + 1)] = float(f * view[1][col]);
        m[static_cast<std::size_t>(col * 4 + 2)] = float(a * view[2][col] + (col == 3 ? c : 0));
        // w becomes the depth ahead of the eye, since the view looks along its own -Z.
        m[static_cast<std::size_t>(col * 4 + 3)] = float(-view[2][col]);
    }
    return m;
}

Ray RayThrough(const OrbitCamera& camera, const Viewport& viewport, double x, double y) {
    return {EyeOf(camera), DirectionThrough(camera, viewport, x, y)};
}

// Undoes DirectionThrough: divides by depth, then by the half extents. The result is not clamped,
// so a point beside the view gives a pixel outside it.
std::optional<std::array<double, 2>> Project(const OrbitCamera& camera, const Viewport& viewport,
                                             const Vec3& point) {
    const Basis b = BasisOf(camera);
    const Vec3 relative = Add(point, EyeOf(camera), -1);
    const double depth = Dot(relative, b.forward);
    // Also refuses a point level with the eye, and NaN.
    if (!(depth > 0)) return std::nullopt;
    const double h = HalfHeight(camera);
    const double across = Dot(relative, b.right) / depth / (h * Aspect(viewport));
    const double upward = Dot(relative, b.up) / depth / h;
    return std::array<double, 2>{(across + 1) / 2 * viewport.width,
                                 (1 - upward) / 2 * viewport.height};
}

void Frame(OrbitCamera& camera, const Viewport& viewport, const Bounds& box) {
    if (box.empty) return;
    Vec3 half{};
    for (std::size_t a = 0; a < 3; ++a) {
        camera.target[a] = (box.low[a] + box.high[a]) / 2;
        half[a] = (box.high[a] - box.low[a]) / 2;
    }
    // The floor keeps a box of a single point from giving distance 0.
    const double radius = std::max(std::sqrt(Dot(half, half)), 1e-3);
    camera.levelRadius = radius;
    // The sphere round the box fits the narrower of the two fields of view.
    const double halfAngle = std::atan(HalfHeight(camera) * std::min(1.0, Aspect(viewport)));
    // The view's edge touches the sphere at this distance: radius 10 and a half angle of 30
    // degrees give 20.
    const double enclosing = radius / std::sin(halfAngle);
    // The sphere leaves a flat level small in the view: the eye comes closer while every corner
    // of the box stays within all but a twentieth of the view at each side.
    const auto fits = [&](double distance) {
        // Project reads the distance from the camera, so each trial overwrites it.
        camera.distance = distance;
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of the number pick low or high per axis: corner 5 is high x, low y, high z.
            const Vec3 p = {corner & 1 ? box.high[0] : box.low[0],
                            corner & 2 ? box.high[1] : box.low[1],
                            corner & 4 ? box.high[2] : box.low[2]};
            const auto pixel = Project(camera, viewport, p);
            if (!pixel) return false;
            const double x = (*pixel)[0] / viewport.width, y = (*pixel)[1] / viewport.height;
            if (!(x >= 0.05 && x <= 0.95 && y >= 0.05 && y <= 0.95)) return false;
        }
        return true;
    };
    // Bisects with inside as the nearest distance known to fit. If the sphere's distance itself
    // fails, the loop does not start and that distance stands. Otherwise the gap shrinks from 0.95
    // to under 0.0001 of it in 14 halvings, well before the cap of 40.
    double inside = enclosing, outside = enclosing * 0.05;
    for (int step = 0; step < 40 && fits(inside) && inside - outside > 1e-4 * enclosing; ++step) {
        const double middle = (inside + outside) / 2;
        (fits(middle) ? inside : outside) = middle;
    }
    // The last trial may have left a rejected distance in the camera.
    camera.distance = inside;
}

void Orbit(OrbitCamera& camera, double dx, double dy) {
    constexpr double kRadiansPerPixel = 0.008;
    // Wraps yaw to within half a turn either side of 0, so long dragging does not let it grow.
    camera.yaw = std::remainder(camera.yaw - dx * kRadiansPerPixel, 6.283185307179586);
    camera.pitch = std::clamp(camera.pitch + dy * kRadiansPerPixel, -kMaxPitch, kMaxPitch);
}

void Pan(OrbitCamera& camera, const Viewport& viewport, double dx, double dy) {
    const Basis b = BasisOf(camera);
    // The view's height on the target's plane, shared among its pixels. The target moves against
    // the pointer, hence -dx; dy keeps its sign because pixels count downwards.
    const double perPixel = 2 * camera.distance * HalfHeight(camera) / std::max(viewport.height, 1);
    camera.target = Add(Add(camera.target, b.right, -dx * perPixel), b.up, dy * perPixel);
}

void ZoomAt(OrbitCamera& camera, const Viewport& viewport, double x, double y, int notches) {
    // Two notches in give 0.64, taking distance 1000 to 640.
    const double factor = std::pow(kZoomStep, -notches);
    const double least = std::max(camera.levelRadius, 1e-3) * 1e-4;
    const double most = std::max(camera.levelRadius, 1e-3) * 1e3;
    const double distance = std::clamp(camera.distance * factor, least, most);
    // The pointer's point on the target's plane, and the target pulled towards it as the eye.
    const Vec3 pointed =
        Add(EyeOf(camera), DirectionThrough(camera, viewport, x, y), camera.distance);
    // Taken from the clamped distance, so at a zoom limit the ratio is 1 and the target stays put.
    // The old distance is needed here and in the pointed position, hence its late update.
    const double kept = distance / camera.distance;
    for (std::size_t a = 0; a < 3; ++a) {
        camera.target[a] = pointed[a] + (camera.target[a] - pointed[a]) * kept;
    }
    camera.distance = distance;
}

void Walk(OrbitCamera& camera, CameraKey key) {
    const Basis b = BasisOf(camera);
    // Distance stays unchanged, so the eye moves along with the target. Up and down follow the
    // level's Z, whereas forward follows the pitch.
    const double step = std::max(camera.distance / 10, std::max(camera.levelRadius, 1e-3) / 1000);
    const struct {
        CameraKey key;
        Vec3 direction;
    } moves[] = {{CameraKey::forward, b.forward}, {CameraKey::back, Add({0, 0, 0}, b.forward, -1)},
                 {CameraKey::right, b.right},     {CameraKey::left, Add({0, 0, 0}, b.right, -1)},
                 {CameraKey::up, {0, 0, 1}},      {CameraKey::down, {0, 0, -1}}};
    for (const auto& move : moves) {
        if (move.key == key) camera.target = Add(camera.target, move.direction, step);
    }
}

}  // namespace quarvel
