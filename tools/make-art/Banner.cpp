#include "Banner.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QVector2D>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Glow.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 380;

// The eye stands eyeHeight above an endless floor (y = 0) and looks straight along +z; y is
// up. A flat view keeps the horizon a straight row of the picture.
struct Camera {
    double centreX = kWidth / 2.0;
    double horizonY = 112.0;
    double focal = 220.0;
    double eyeHeight = 1.0;
};
constexpr Camera kCamera;

// Where a point `x` across, `height` up and `depth` ahead of the eye lands in the picture.
QPointF project(double x, double height, double depth) {
    return {kCamera.centreX + kCamera.focal * x / depth,
            kCamera.horizonY + kCamera.focal * (kCamera.eyeHeight - height) / depth};
}

QPointF project(const QVector3D& point) {
    return project(point.x(), point.y(), point.z());
}

// Light lost to the haze over distance: lines fade into the horizon glow.
double haze(double depth) {
    return std::exp(-depth / 14.0);
}

// A grid line fades out as the lines of its level crowd together on screen, so far away only
// the coarse lines remain (as mipmapping would do to a grid texture).
double crowdFade(double spacingPixels) {
    return std::clamp((spacingPixels - 2.5) / 7.0, 0.0, 1.0);
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// ---------------------------------------------------------------------------------------------
// Sky, floor and light

void drawBackdrop(QPainter& painter) {
    QLinearGradient sky(0, 0, 0, kCamera.horizonY);
    sky.setColorAt(0.0, QColor(2, 5, 16));
    sky.setColorAt(0.55, QColor(6, 16, 44));
    sky.setColorAt(1.0, QColor(17, 44, 102));
    painter.fillRect(QRectF(0, 0, kWidth, kCamera.horizonY), sky);

    QLinearGradient floor(0, kCamera.horizonY, 0, kHeight);
    floor.setColorAt(0.0, QColor(14, 36, 86));
    floor.setColorAt(0.18, QColor(6, 17, 45));
    floor.setColorAt(1.0, QColor(3, 10, 30));
    painter.fillRect(QRectF(0, kCamera.horizonY, kWidth, kHeight - kCamera.horizonY), floor);
}

// A soft light spread along the floor: a radial gradient squashed to `flatness` of its width.
struct FlatGlow {
    QPointF centre;
    double radius = 0.0;
    double flatness = 0.0;
    QGradientStops stops;
};

void drawFlatGlow(QPainter& painter, const FlatGlow& light) {
    painter.save();
    painter.translate(light.centre);
    painter.scale(1.0, light.flatness);
    QRadialGradient glow(QPointF(0, 0), light.radius);
    glow.setStops(light.stops);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0, 0), light.radius, light.radius);
    painter.restore();
}

// A wide glow where the floor meets the sky, brightest at the vanishing point.
void drawHorizonGlow(QPainter& painter) {
    drawFlatGlow(painter, {.centre = {kCamera.centreX, kCamera.horizonY},
                           .radius = 150,
                           .flatness = 0.32,
                           .stops = {{0.0, QColor(110, 170, 255, 150)},
                                     {0.35, QColor(50, 110, 230, 60)},
                                     {1.0, QColor(20, 60, 180, 0)}}});

    QLinearGradient line(0, 0, kWidth, 0);
    line.setColorAt(0.0, QColor(120, 180, 255, 0));
    line.setColorAt(0.5, QColor(190, 225, 255, 200));
    line.setColorAt(1.0, QColor(120, 180, 255, 0));
    painter.setPen(QPen(QBrush(line), 1.0));
    painter.drawLine(QPointF(0, kCamera.horizonY + 0.5), QPointF(kWidth, kCamera.horizonY + 0.5));
}

// A light low over the floor in front of the eye, seen in the strip below the panel.
void drawNearGlow(QPainter& painter) {
    drawFlatGlow(painter, {.centre = {kCamera.centreX, kHeight + 6.0},
                           .radius = 160,
                           .flatness = 0.16,
                           .stops = {{0.0, QColor(100, 170, 255, 230)},
                                     {0.45, QColor(50, 120, 250, 110)},
                                     {1.0, QColor(30, 80, 220, 0)}}});
}

// The strip below the panel darkens towards the panel's edge, as if in its shadow.
constexpr double kPanelBottom = 353.0;

void drawPanelShadow(QPainter& painter) {
    QLinearGradient shadow(0, kPanelBottom, 0, kPanelBottom + 12);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, kPanelBottom, kWidth, 12), shadow);
}

// A faint band of triangles across the sky, like a far-off mesh seen through the haze.
void drawSkyMesh(QPainter& painter) {
    const QPointF upper[] = {{-12, 70}, {34, 58},  {82, 72}, {128, 60},
                             {172, 74}, {214, 57}, {258, 69}};
    const QPointF lower[] = {{8, 100}, {58, 92}, {104, 102}, {150, 93}, {196, 101}, {244, 91}};
    painter.setPen(QPen(QColor(90, 150, 255, 38), 0.8));
    painter.setBrush(Qt::NoBrush);
    for (int index = 0; index < 6; ++index) {
        painter.drawPolygon(QPolygonF({upper[index], upper[index + 1], lower[index]}));
        if (index < 5) painter.drawLine(lower[index], upper[index + 1]);
        if (index < 5) painter.drawLine(lower[index], lower[index + 1]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 200, 255, 70));
    for (const QPointF& point : upper) painter.drawEllipse(point, 1.0, 1.0);
    for (const QPointF& point : lower) painter.drawEllipse(point, 1.0, 1.0);
}

// ---------------------------------------------------------------------------------------------
// The floor grid: fine cells near the eye, coarse cells far off.

constexpr double kFineCell = 0.05;
constexpr int kFinePerMedium = 4;
constexpr int kFinePerCoarse = 20;
constexpr double kNearestDepth = 0.7;
constexpr double kFarthestDepth = 80.0;
const QColor kGridColour(70, 145, 255);

struct GridLevel {
    double cell = 0.0;
    double brightness = 0.0;
};

GridLevel levelOfLine(int index) {
    if (index % kFinePerCoarse == 0) return {kFineCell * kFinePerCoarse, 0.85};
    if (index % kFinePerMedium == 0) return {kFineCell * kFinePerMedium, 0.6};
    return {kFineCell, 0.42};
}

// The grid's phase along z: puts the nearest visible cross line across the middle of the strip
// below the panel.
constexpr double kDepthPhase = 0.013;

void drawCrossLines(QPainter& painter) {
    const int first = static_cast<int>(std::ceil((kNearestDepth - kDepthPhase) / kFineCell));
    const int last = static_cast<int>((kFarthestDepth - kDepthPhase) / kFineCell);
    for (int index = first; index <= last; ++index) {
        const double depth = kDepthPhase + index * kFineCell;
        const GridLevel level = levelOfLine(index);
        const double spacing = kCamera.focal * kCamera.eyeHeight * level.cell / (depth * depth);
        const double alpha = level.brightness * haze(depth) * crowdFade(spacing);
        if (alpha < 0.01) continue;
        const double row = project(0, 0, depth).y();
        painter.setPen(QPen(withAlpha(kGridColour, alpha), 1.0));
        painter.drawLine(QPointF(0, row), QPointF(kWidth, row));
    }
}

void drawRunningLines(QPainter& painter) {
    constexpr int kReach =
        800;  // fine cells to each side: 40 units, past the picture's edge far off
    for (int index = -kReach; index <= kReach; ++index) {
        const double x = index * kFineCell;
        const GridLevel level = levelOfLine(std::abs(index));
        const QPointF nearEnd = project(x, 0, kNearestDepth);
        const QPointF farEnd = project(x, 0, kFarthestDepth);
        QLinearGradient fade(nearEnd, farEnd);
        bool visible = false;
        for (double depth = kNearestDepth; depth <= kFarthestDepth; depth *= 1.15) {
            const double spacing = kCamera.focal * level.cell / depth;
            const double alpha = level.brightness * haze(depth) * crowdFade(spacing);
            visible = visible || alpha >= 0.01;
            const double along =
                (nearEnd.y() - project(x, 0, depth).y()) / (nearEnd.y() - farEnd.y());
            fade.setColorAt(std::clamp(along, 0.0, 1.0), withAlpha(kGridColour, alpha));
        }
        if (!visible) continue;
        painter.setPen(QPen(QBrush(fade), 1.0));
        painter.drawLine(nearEnd, farEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// Level geometry: a few convex blocks drawn as lit wireframe, faces split into triangles.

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

// ---------------------------------------------------------------------------------------------
// Title

QFont titleFont() {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    return font;
}

QPainterPath titlePath() {
    QPainterPath path;
    path.addText(0, 0, titleFont(), QStringLiteral("Quarvel"));
    const QRectF bounds = path.boundingRect();
    return path.translated(kWidth / 2.0 - bounds.center().x(), 50.0);
}

QImage glowOf(const QPainterPath& path, const QColor& colour, int radius) {
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, colour);
    painter.end();
    return blurred(layer, radius);
}

void drawTitle(QPainter& painter) {
    const QPainterPath title = titlePath();
    painter.drawImage(0, 0, glowOf(title, QColor(50, 120, 255, 210), 6));
    painter.drawImage(0, 0, glowOf(title, QColor(120, 180, 255), 2));

    const QRectF bounds = title.boundingRect();
    QLinearGradient face(0, bounds.top(), 0, bounds.bottom());
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(222, 235, 255));
    painter.fillPath(title, face);
}

}  // namespace

QImage drawBanner() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackdrop(painter);
    drawSkyMesh(painter);
    drawHorizonGlow(painter);
    drawNearGlow(painter);

    QImage scene(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::transparent);
    {
        QPainter lines(&scene);
        lines.setRenderHint(QPainter::Antialiasing);
        lines.setClipRect(QRectF(0, kCamera.horizonY + 1, kWidth, kHeight));
        drawCrossLines(lines);
        drawRunningLines(lines);
        lines.setClipping(false);
        for (const Solid& solid : levelGeometry()) drawSolid(lines, solid);
    }
    // The blurred copy only ever lightens what is under it, so the dark faces of the blocks
    // leave no dark halo while the lines bloom.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.drawImage(0, 0, blurred(scene, 3));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, scene);

    drawPanelShadow(painter);
    drawTitle(painter);
    return picture;
}
