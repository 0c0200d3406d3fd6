#include "Icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// Everything one size of the icon needs, in that size's own pixels. The glyph is a pyramid
// seen from above: an outer triangle whose corners all join one inner peak.
struct IconLayout {
    int size = 0;
    QRectF tile;
    double cornerRadius = 0.0;
    double tileEdgeWidth = 1.0;
    QPointF top, left, right, peak;
    double edgeWidth = 0.0;
    double ridgeWidth = 0.0;
    double dotRadius = 0.0;
};

void drawTile(QPainter& painter, const IconLayout& layout) {
    QLinearGradient fill(0, layout.tile.top(), 0, layout.tile.bottom());
    fill.setColorAt(0.0, QColor(20, 52, 124));
    fill.setColorAt(1.0, QColor(5, 15, 44));
    painter.setPen(QPen(QColor(80, 140, 240), layout.tileEdgeWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(layout.tile, layout.cornerRadius, layout.cornerRadius);
}

void drawPyramid(QPainter& painter, const IconLayout& layout) {
    // The three faces are lit from the upper left, so the glyph reads as a solid.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 178, 255));
    painter.drawPolygon(QPolygonF({layout.top, layout.left, layout.peak}));
    painter.setBrush(QColor(42, 96, 214));
    painter.drawPolygon(QPolygonF({layout.top, layout.right, layout.peak}));
    painter.setBrush(QColor(20, 48, 130));
    painter.drawPolygon(QPolygonF({layout.left, layout.right, layout.peak}));

    if (layout.ridgeWidth > 0) {
        painter.setPen(QPen(QColor(190, 222, 255), layout.ridgeWidth, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF& corner : {layout.top, layout.left, layout.right})
            painter.drawLine(corner, layout.peak);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(QColor(225, 240, 255), layout.edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(QPolygonF({layout.top, layout.left, layout.right}));

    if (layout.dotRadius > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (const QPointF& corner : {layout.top, layout.left, layout.right, layout.peak})
            painter.drawEllipse(corner, layout.dotRadius, layout.dotRadius);
    }
}

QImage paintIcon(const IconLayout& layout) {
    QImage icon(layout.size, layout.size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTile(painter, layout);
    drawPyramid(painter, layout);
    return icon;
}

// Drawn at 32 pixels with the base and the tile's edge on pixel rows.
IconLayout layout32() {
    return {.size = 32,
            .tile = QRectF(1.5, 1.5, 29, 29),
            .cornerRadius = 6.0,
            .top = QPointF(16, 5),
            .left = QPointF(5, 25.5),
            .right = QPointF(27, 25.5),
            .peak = QPointF(18.5, 18.5),
            .edgeWidth = 1.6,
            .ridgeWidth = 1.1,
            .dotRadius = 1.5};
}

// Drawn on its own grid rather than scaled down: the base sits on a pixel row, and the ridges
// are left out because at this size a light line merges with the lit face; the three face
// tones carry the shape instead.
IconLayout layout16() {
    return {.size = 16,
            .tile = QRectF(0.5, 0.5, 15, 15),
            .cornerRadius = 3.0,
            .top = QPointF(8, 2.5),
            .left = QPointF(2.5, 12.5),
            .right = QPointF(13.5, 12.5),
            .peak = QPointF(9.5, 9.5),
            .edgeWidth = 1.0,
            .ridgeWidth = 0.0,
            .dotRadius = 0.0};
}

// The centre line of a horizontal stroke `width` pixels wide near `row`, placed so the stroke
// covers whole pixel rows and stays sharp.
double onPixelRows(double row, double width) {
    const bool odd = static_cast<int>(width) % 2 == 1;
    return odd ? std::floor(row) + 0.5 : std::round(row);
}

// The 32-pixel drawing grown to `size`. The lines grow more slowly than the picture, so at 256
// pixels they are still lines and not bands; the tile's edge and the base are whole pixels
// wide on whole pixel rows, so they stay sharp at 48 and 64.
IconLayout scaledLayout(int size) {
    const IconLayout base = layout32();
    const double scale = size / 32.0;
    const double lineScale = std::pow(scale, 0.75);
    auto grown = [scale](QPointF point) { return point * scale; };

    // The tile keeps the one-pixel margin of the small sizes, grown with the icon.
    const double margin = std::round(scale);
    const double tileEdge = std::max(1.0, std::round(lineScale));
    const double tileSide = size - 2 * margin - tileEdge;

    const double edgeWidth = std::max(1.0, std::round(base.edgeWidth * lineScale));
    const double baseRow = onPixelRows(base.left.y() * scale, edgeWidth);
    return {.size = size,
            .tile = QRectF(margin + tileEdge / 2, margin + tileEdge / 2, tileSide, tileSide),
            .cornerRadius = base.cornerRadius * scale,
            .tileEdgeWidth = tileEdge,
            .top = grown(base.top),
            .left = QPointF(base.left.x() * scale, baseRow),
            .right = QPointF(base.right.x() * scale, baseRow),
            .peak = grown(base.peak),
            .edgeWidth = edgeWidth,
            .ridgeWidth = base.ridgeWidth * lineScale,
            .dotRadius = base.dotRadius * lineScale};
}

}  // namespace

QImage drawIcon(int size) {
    if (size == 16) return paintIcon(layout16());
    if (size == 32) return paintIcon(layout32());
    return paintIcon(scaledLayout(size));
}
