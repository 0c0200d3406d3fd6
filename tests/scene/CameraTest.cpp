// The 3D view's camera: projections that agree with each other, framing, the gestures and the
// clipping planes.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/OrbitCamera.h"

namespace quarvel {
namespace {

// Its centre is (640, 400), which is where a camera's target projects to.
const Viewport kView{1280, 800};

// The target lies away from the origin, so a projection that leaves it out gives wrong pixels and
// is noticed.
OrbitCamera Camera(double yaw, double pitch, double distance) {
    OrbitCamera camera;
    camera.target = {120, -40, 15};
    camera.yaw = yaw;
    camera.pitch = pitch;
    camera.distance = distance;
    camera.levelRadius = 500;
    return camera;
}

// One level view and three pitched up or down, at distances from 50 to 8000. The array is const,
// so tests that move a camera work on a copy.
const OrbitCamera kCameras[] = {Camera(0, 0, 300), Camera(0.6, 0.45, 1000), Camera(-2.5, -1.2, 50),
                                Camera(3.0, 1.5, 8000)};

// t counts lengths of the ray's direction, so it is a distance only where that direction has unit
// length. A negative t gives a point behind the origin.
Vec3 Along(const Ray& ray, double t) {
    return {ray.origin[0] + t * ray.direction[0], ray.origin[1] + t * ray.direction[1],
            ray.origin[2] + t * ray.direction[2]};
}

TEST(OrbitCamera, RaysProjectBackToTheirPixels) {
    const double pixels[][2] = {{0.5, 0.5}, {640, 400}, {1279.5, 10}, {3, 799}};
    for (const OrbitCamera& camera : kCameras) {
        for (const auto& pixel : pixels) {
            const Ray ray = RayThrough(camera, kView, pixel[0], pixel[1]);
            // All points of a ray in front of the eye share one pixel, so the 3.7 drops out of the
            // result.
            const auto back = Project(camera, kView, Along(ray, 3.7));
            ASSERT_TRUE(back);
            EXPECT_NEAR((*back)[0], pixel[0], 1e-6);
            EXPECT_NEAR((*back)[1], pixel[1], 1e-6);
        }
        // Behind the eye there is no pixel.
        const Ray centre = RayThrough(camera, kView, 640, 400);
        EXPECT_FALSE(Project(camera, kView, Along(centre, -1)));
    }
}

// The matrix a GPU draws with puts points where Project says.
TEST(OrbitCamera, TheMatrixAgreesWithProject) {
    const Vec3 points[] = {{120, -40, 15}, {300, 20, -60}, {0, 0, 0}};
    for (const OrbitCamera& camera : kCameras) {
        const Mat4 m = ViewProjection(camera, kView);
        for (const Vec3& p : points) {
            const auto pixel = Project(camera, kView, p);
            // A point behind the eye has no pixel to compare with, and dividing by its w would not
            // give a usable position.
            if (!pixel) continue;
            double clip[4];
            for (int r = 0; r < 4; ++r) {
                // The matrix is stored by columns, so row r is made of elements r, 4 + r, 8 + r
                // and 12 + r. The last is added as it stands because the point's own w is 1.
                clip[r] = m[static_cast<std::size_t>(r)] * p[0] + m[4u + r] * p[1] +
                          m[8u + r] * p[2] + m[12u + r];
            }
            // Dividing by w gives -1 to 1 across the view. Pixel rows count downwards, so y is
            // flipped: 1 becomes row 0 and -1 becomes row 800.
            const double x = (clip[0] / clip[3] + 1) / 2 * kView.width;
            const double y = (1 - clip[1] / clip[3]) / 2 * kView.height;
            EXPECT_NEAR(x, (*pixel)[0], 1e-2);
            EXPECT_NEAR(y, (*pixel)[1], 1e-2);
            EXPECT_LT(std::fabs(clip[2] / clip[3]), 1.0);  // between the clipping planes
        }
    }
}

TEST(OrbitCamera, FramingShowsTheWholeBoxWithinTheClippingPlanes) {
    // A room of a metre and a level of ten kilometres, in the OBJ's units.
    const Bounds boxes[] = {{{-50, -50, 0}, {50, 50, 100}, false},
                            {{-5e5, -2e5, -1e4}, {5e5, 3e5, 2e4}, false}};
    for (const Bounds& box : boxes) {
        // Taken by value, since Frame changes the camera it is given. The clipping planes, eye and
        // direction have to be asked for after that call.
        for (OrbitCamera camera : kCameras) {
            Frame(camera, kView, box);
            const ClipPlanes clip = ClipPlanesOf(camera);
            const Vec3 eye = EyeOf(camera), forward = ForwardOf(camera);
            for (int corner = 0; corner < 8; ++corner) {
                // Each bit of corner picks the low or high side of one axis: 5 is binary 101,
                // which is high x, low y and high z.
                const Vec3 p = {corner & 1 ? box.high[0] : box.low[0],
                                corner & 2 ? box.high[1] : box.low[1],
                                corner & 4 ? box.high[2] : box.low[2]};
                const auto pixel = Project(camera, kView, p);
                ASSERT_TRUE(pixel);
                EXPECT_GE((*pixel)[0], 0);
                EXPECT_LE((*pixel)[0], kView.width);
                EXPECT_GE((*pixel)[1], 0);
                EXPECT_LE((*pixel)[1], kView.height);
                // Depth is measured along the view direction and not straight from the eye to the
                // corner, because the clipping planes stand across that direction.
                const double depth = (p[0] - eye[0]) * forward[0] + (p[1] - eye[1]) * forward[1] +
                                     (p[2] - eye[2]) * forward[2];
                EXPECT_GT(depth, clip.nearest);
                EXPECT_LT(depth, clip.farthest);
            }
            // A depth buffer gets coarser as this ratio grows, so it is held to 1e5 even for the
            // ten-kilometre level; the 1 leaves room for rounding.
            EXPECT_LE(clip.farthest / clip.nearest, 1e5 + 1);
        }
    }
}

TEST(OrbitCamera, ZoomKeepsThePointUnderThePointer) {
    for (const OrbitCamera& start : kCameras) {
        for (const int notches : {1, 3, -2}) {
            OrbitCamera camera = start;
            // The point of the target's plane under the pointer.
            const Ray before = RayThrough(camera, kView, 900, 200);
            // Has to be worked out before ZoomAt, while the camera still has its old distance and
            // target.
            const Vec3 pointed = Along(before, camera.distance);
            ZoomAt(camera, kView, 900, 200, notches);
            // Each notch divides the distance by kZoomStep, so 3 notches divide it by the step's
            // cube and -2 multiply it by the square.
            EXPECT_NEAR(camera.distance, start.distance * std::pow(kZoomStep, -notches), 1e-9);
            const auto pixel = Project(camera, kView, pointed);
            ASSERT_TRUE(pixel);
            EXPECT_NEAR((*pixel)[0], 900, 1e-6);
            EXPECT_NEAR((*pixel)[1], 200, 1e-6);
        }
    }
}

TEST(OrbitCamera, PanMovesTheTargetsPlaneWithThePointer) {
    for (OrbitCamera camera : kCameras) {
        // Pan moves the camera's target, so the old one is kept. It was at the centre, (640, 400),
        // and a drag of (35, -20) must carry it to (675, 380).
        const Vec3 target = camera.target;
        Pan(camera, kView, 35, -20);
        const auto pixel = Project(camera, kView, target);
        ASSERT_TRUE(pixel);
        EXPECT_NEAR((*pixel)[0], 640 + 35, 1e-6);
        EXPECT_NEAR((*pixel)[1], 400 - 20, 1e-6);
    }
}

TEST(OrbitCamera, OrbitTurnsAboutTheTargetAndStopsShortOfStraightDown) {
    OrbitCamera camera = kCameras[1];
    const Vec3 target = camera.target;
    Orbit(camera, 100, 0);
    // A drag of 100 pixels to the right lowers the yaw by 0.8, which is 0.008 a pixel, and leaves
    // the target where it was.
    EXPECT_NEAR(camera.yaw, kCameras[1].yaw - 0.8, 1e-9);
    EXPECT_EQ(camera.target, target);
    Orbit(camera, 0, 1e6);
    // Compared exactly, because a drag this long must end on the limit itself and not merely near
    // it.
    EXPECT_EQ(camera.pitch, kMaxPitch);
    Orbit(camera, 0, -1e6);
    EXPECT_EQ(camera.pitch, -kMaxPitch);
}

TEST(OrbitCamera, WalkingMovesTargetAndEyeTogether) {
    const struct {
        CameraKey key;
        int sign;
        bool vertical;
    } cases[] = {{CameraKey::forward, 1, false},
                 {CameraKey::back, -1, false},
                 {CameraKey::up, 1, true},
                 {CameraKey::down, -1, true}};
    for (const auto& c : cases) {
        OrbitCamera camera = kCameras[1];
        Walk(camera, c.key);
        const Vec3 forward = ForwardOf(camera);
        // A step is a tenth of the camera's distance, so 100 at a distance of 1000. Forward and
        // back follow the view direction, its height included, while up and down change z alone.
        const double step = camera.distance / 10;
        for (std::size_t a = 0; a < 3; ++a) {
            const double expected =
                c.vertical ? (a == 2 ? c.sign * step : 0) : c.sign * step * forward[a];
            EXPECT_NEAR(camera.target[a] - kCameras[1].target[a], expected, 1e-9);
        }
    }
    OrbitCamera left = kCameras[1], right = kCameras[1];
    Walk(left, CameraKey::left);
    Walk(right, CameraKey::right);
    // Both new targets are seen through the camera as it was before walking, where the old target
    // is at x = 640. A step to the left must therefore land below 640 and one to the right above
    // it.
    const auto leftPixel = Project(kCameras[1], kView, left.target);
    const auto rightPixel = Project(kCameras[1], kView, right.target);
    ASSERT_TRUE(leftPixel && rightPixel);
    EXPECT_LT((*leftPixel)[0], 640);
    EXPECT_GT((*rightPixel)[0], 640);
    // A step sideways does not change the height in the view, so the row stays at the centre.
    EXPECT_NEAR((*leftPixel)[1], 400, 1e-6);
}

}  // namespace
}  // namespace quarvel
