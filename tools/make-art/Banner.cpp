#include "Banner.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "BannerView.h"
#include "Glow.h"
#include "LevelBlocks.h"

namespace {

using namespace banner;

// A grid line fades out as the lines of its level crowd together on screen, so far away only
// the coarse lines remain (as mipmapping would do to a grid texture).
double crowdFade(double spacingPixels) {
    return std::clamp((spacingPixels - 2.5) / 7.0, 0.0, 1.0);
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
        drawLevelBlocks(lines);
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
