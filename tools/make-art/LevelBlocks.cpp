#include "LevelBlocks.h"

#include <QPen>
#include <QPolygonF>
#include <QVector2D>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <vector>

#include "BannerView.h"

namespace {

using namespace banner;

using Face = std::vector<QVector3D>;

struct Solid {
    std::vector<Face> faces;
    QVector3D centre;
};

// A solid of the outline `profile` (x, y; convex, in order) swept along z from near to far.
Solid prism(const std::vector<QPointF>& profile, double nearZ, double farZ) {
    Solid solid;
    Face nearFace, farFace;
    QPointF middle;
    for (const QPointF& p : profile) {
        nearFace.push_back(QVector3D(QVector2D(p), nearZ));
        farFace.push_back(QVector3D(QVector2D(p), farZ));
        middle += p / static_cast<double>(profile.size());
    }
    solid.faces = {nearFace, farFace};
    for (std::size_t index = 0; index < profile.size(); ++index) {
        const std::size_t next = (index + 1) % profile.size();
        solid.faces.push_back({nearFace[index], nearFace[next], farFace[next], farFace[index]});
    }
    solid.centre = QVector3D(QVector2D(middle), (nearZ + farZ) / 2);
    return solid;
}

Solid box(QVector3D low, QVector3D high) {
    return prism(
        {{low.x(), low.y()}, {high.x(), low.y()}, {high.x(), high.y()}, {low.x(), high.y()}},
        low.z(), high.z());
}

Solid pyramid(QVector3D low, QVector3D high) {
    const QVector3D apex((low.x() + high.x()) / 2, high.y(), (low.z() + high.z()) / 2);
    const QVector3D b[4] = {{low.x(), low.y(), low.z()},
                            {high.x(), low.y(), low.z()},
                            {high.x(), low.y(), high.z()},
                            {low.x(), low.y(), high.z()}};
    return {{{b[0], b[1], apex},
             {b[1], b[2], apex},
             {b[2], b[3], apex},
             {b[3], b[0], apex},
             {b[0], b[1], b[2], b[3]}},
            {apex.x(), (low.y() + high.y()) / 3, apex.z()}};
}

QVector3D faceCentre(const Face& face) {
    QVector3D sum;
    for (const QVector3D& p : face) sum += p;
    return sum / static_cast<float>(face.size());
}

QPolygonF projected(const Face& face) {
    QPolygonF polygon;
    for (const QVector3D& p : face) polygon << project(p);
    return polygon;
}

QVector3D outwardNormal(const Face& face, const QVector3D& solidCentre) {
    const QVector3D normal = QVector3D::normal(face[0], face[1], face[2]);
    const bool inward = QVector3D::dotProduct(normal, faceCentre(face) - solidCentre) < 0;
    return inward ? -normal : normal;
}

// Only the faces turned towards the eye are drawn, so each block reads as a solid.
bool facesEye(const Face& face, const QVector3D& solidCentre) {
    const QVector3D eye(0, kCamera.eyeHeight, 0);
    return QVector3D::dotProduct(outwardNormal(face, solidCentre), eye - faceCentre(face)) > 0;
}

// Splits a four-sided face into cells about kSeamCell across, each cut by one diagonal, the
// way a level's faces are cut into triangles for their lightmaps.
constexpr double kSeamCell = 0.6;

void drawSeams(QPainter& painter, const Face& quad) {
    const int across =
        std::max(1, static_cast<int>(std::lround((quad[1] - quad[0]).length() / kSeamCell)));
    const int down =
        std::max(1, static_cast<int>(std::lround((quad[3] - quad[0]).length() / kSeamCell)));
    // The point a fraction u / across along the face's first edge and v / down along its second.
    auto at = [&](int u, int v) {
        const float s = static_cast<float>(u) / static_cast<float>(across);
        const float t = static_cast<float>(v) / static_cast<float>(down);
        const QVector3D nearSide = quad[0] + (quad[1] - quad[0]) * s;
        const QVector3D farSide = quad[3] + (quad[2] - quad[3]) * s;
        return project(nearSide + (farSide - nearSide) * t);
    };
    for (int u = 1; u < across; ++u) painter.drawLine(at(u, 0), at(u, down));
    for (int v = 1; v < down; ++v) painter.drawLine(at(0, v), at(across, v));
    for (int u = 0; u < across; ++u)
        for (int v = 0; v < down; ++v) painter.drawLine(at(u, v), at(u + 1, v + 1));
}

// Faces are lit from the sky: tops brightest, sides a little, fronts left dark.
QColor faceColour(const QVector3D& normal) {
    const double lit = std::clamp(0.85 * normal.y() + 0.25 * std::abs(normal.x()), 0.0, 1.0);
    const QColor dark(6, 18, 48), bright(22, 56, 124);
    auto mix = [&](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * lit));
    };
    return QColor(mix(dark.red(), bright.red()), mix(dark.green(), bright.green()),
                  mix(dark.blue(), bright.blue()), 240);
}

void drawSolid(QPainter& painter, const Solid& solid) {
    const double light = 0.35 + 0.65 * haze(solid.centre.z()) / haze(5.0);
    const QPen edge(withAlpha(QColor(110, 180, 255), light), 1.0);
    const QPen seam(withAlpha(QColor(80, 150, 255), 0.5 * light), 0.7);
    for (const Face& face : solid.faces) {
        if (!facesEye(face, solid.centre)) continue;
        const QPolygonF outline = projected(face);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faceColour(outwardNormal(face, solid.centre)));
        painter.drawPolygon(outline);
        if (face.size() == 4) {
            painter.setPen(seam);
            drawSeams(painter, face);
        }
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(outline);
    }
}

std::vector<Solid> levelGeometry() {
    std::vector<Solid> solids = {
        // a colonnade down the left
        box({-2.4, 0, 5.2}, {-1.85, 1.75, 5.75}),
        box({-2.4, 0, 8.2}, {-1.85, 1.75, 8.75}),
        box({-2.4, 0, 11.2}, {-1.85, 1.75, 11.75}),
        box({-2.4, 0, 14.2}, {-1.85, 1.75, 14.75}),
        // a block standing on a low platform on the right
        box({1.5, 0, 6.2}, {3.7, 0.45, 8.4}),
        box({2.1, 0.45, 6.9}, {3.1, 1.45, 7.9}),
        pyramid({1.3, 0, 12.6}, {2.5, 1.5, 13.8}),
        // a gate at the vanishing point
        box({-1.1, 0, 17.0}, {-0.7, 2.0, 17.4}),
        box({0.7, 0, 17.0}, {1.1, 2.0, 17.4}),
        box({-1.1, 2.0, 17.0}, {1.1, 2.4, 17.4}),
    };
    std::sort(solids.begin(), solids.end(),
              [](const Solid& a, const Solid& b) { return a.centre.z() > b.centre.z(); });
    return solids;
}

}  // namespace

void drawLevelBlocks(QPainter& painter) {
    for (const Solid& solid : levelGeometry()) drawSolid(painter, solid);
}
