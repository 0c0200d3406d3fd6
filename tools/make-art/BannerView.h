#pragma once

// What the banner's drawings share: the picture's size, the eye looking over the floor, and
// the haze and colour helpers that fade lines into the distance.

#include <QColor>
#include <QPointF>
#include <QVector3D>
#include <algorithm>
#include <cmath>

namespace banner {

inline constexpr int kWidth = 240;
inline constexpr int kHeight = 380;

// The eye stands eyeHeight above an endless floor (y = 0) and looks straight along +z; y is
// up. A flat view keeps the horizon a straight row of the picture.
struct Camera {
    double centreX = kWidth / 2.0;
    double horizonY = 112.0;
    double focal = 220.0;
    double eyeHeight = 1.0;
};
inline constexpr Camera kCamera;

// Where a point `x` across, `height` up and `depth` ahead of the eye lands in the picture.
inline QPointF project(double x, double height, double depth) {
    return {kCamera.centreX + kCamera.focal * x / depth,
            kCamera.horizonY + kCamera.focal * (kCamera.eyeHeight - height) / depth};
}

inline QPointF project(const QVector3D& point) {
    return project(point.x(), point.y(), point.z());
}

// Light lost to the haze over distance: lines fade into the horizon glow.
inline double haze(double depth) {
    return std::exp(-depth / 14.0);
}

inline QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

}  // namespace banner
