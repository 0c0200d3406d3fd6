/*
 * Paints the part of the picture the page model shows and turns keys, pointer moves, drags and the
 * wheel into calls on that model. Pointer positions pass through Fractions first, so the model
 * gets shares of the square and no widget pixels. Handlers that change the model then emit
 * Changed, which leaves it to the listener to bring the rest of the window up to date. Until
 * SetPages has been given a model, only the focus frame is painted.
 */
#include "ui/PagePicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "design/FrontEndTable.h"
#include "frontend/UvKeys.h"
#include "frontend/UvPageModel.h"

namespace quarvel {
namespace {

// Plus and equal both zoom in, since many keyboards have + as the shifted =. An empty result lets
// the caller pass the key on.
std::optional<frontend::UvKey> KeyOf(const QKeyEvent& event) {
    using frontend::UvKey;
    constexpr std::pair<int, UvKey> kKeys[] = {
        {Qt::Key_Plus, UvKey::zoomIn},   {Qt::Key_Equal, UvKey::zoomIn},
        {Qt::Key_Minus, UvKey::zoomOut}, {Qt::Key_0, UvKey::wholePage},
        {Qt::Key_Left, UvKey::left},     {Qt::Key_Right, UvKey::right},
        {Qt::Key_Up, UvKey::up},         {Qt::Key_Down, UvKey::down}};
    for (const auto& [key, uvKey] : kKeys) {
        if (event.key() == key) return uvKey;
    }
    return std::nullopt;
}

}  // namespace

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(128, 128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends moves only while a button is held, and plain hovering would
    // report nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("UV layout picture"));
    setAccessibleDescription(tr("+ and - zoom, 0 shows the whole page, the arrows pan"));
}

void PagePicture::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

// A widget 300 wide and 200 high gives a side of 200 at left 50, top 0.
QRect PagePicture::PictureRect() const {
    const int side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// Nothing is clamped: with that square, x = 40 gives (40 - 50) / 200 = -0.05, so the model can get
// values below 0 or above 1. The minimum size keeps the divisor above zero.
QPointF PagePicture::Fractions(QPointF at) const {
    const QRectF square = PictureRect();
    return {(at.x() - square.left()) / square.width(), (at.y() - square.top()) / square.height()};
}

void PagePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull() && pages_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              frontend::SmoothsPicture(pages_->Zoom()));
        const frontend::PictureRect source =
            frontend::ShownSourceRect(pages_->Shown(), picture_.width(), picture_.height());
        painter.drawImage(QRectF(PictureRect()), picture_,
                          QRectF(source.left, source.top, source.width, source.height));
    }
    // The keys work while the picture has the focus, and the frame says when it has.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PagePicture::keyPressEvent(QKeyEvent* event) {
    const std::optional<frontend::UvKey> key = KeyOf(*event);
    // QWidget's handler ignores the key, so it travels on to the parent.
    if (!pages_ || !key) return QWidget::keyPressEvent(event);
    PressUvKey(*pages_, *key);
    emit Changed();
}

void PagePicture::mouseMoveEvent(QMouseEvent* event) {
    if (!pages_) return;
    const QPointF at = Fractions(event->position());
    if (dragFrom_) {
        const QPointF from = *dragFrom_;
        // Each move pans by the step since the last one, not since the press: from 0.50 to 0.53
        // pans by 0.03. The pan comes before PointAt, so the pointed place is found in the view
        // already moved.
        dragFrom_ = at;
        pages_->PanBy(at.x() - from.x(), at.y() - from.y());
    }
    pages_->PointAt(at.x(), at.y());
    emit Changed();
}

void PagePicture::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) dragFrom_ = Fractions(event->position());
}

void PagePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragFrom_.reset();
}

// QWidget's own handler would call mousePressEvent; it is not called here, so the second press
// starts no drag.
void PagePicture::mouseDoubleClickEvent(QMouseEvent*) {
    if (!pages_) return;
    pages_->ShowWholePage();
    emit Changed();
}

void PagePicture::leaveEvent(QEvent*) {
    if (!pages_) return;
    pages_->PointerLeft();
    emit Changed();
}

void PagePicture::wheelEvent(QWheelEvent* event) {
    // One wheel step is 120, so 240 gives 2 and -120 gives -1. A delta of 60 truncates to 0 and
    // changes nothing.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (!pages_ || notches == 0) return;
    const QPointF at = Fractions(event->position());
    pages_->ZoomAt(at.x(), at.y(), notches);
    pages_->PointAt(at.x(), at.y());
    emit Changed();
}

}  // namespace quarvel
