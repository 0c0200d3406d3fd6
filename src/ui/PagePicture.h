#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

namespace quarvel {

class UvPageModel;

// Draws the part of a page's picture that the pages show, as large as its place allows,
// square and centred, and hands the pointer's moves, drags and wheel to the pages: as
// fractions of the square's side from its top left. It takes the focus, and then + and -
// zoom at the centre, 0 shows the whole page and the arrows pan.
class PagePicture final : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent = nullptr);
    void SetPages(UvPageModel* pages) { pages_ = pages; }
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    // Where the page's square lands inside the widget.
    QRect PictureRect() const;

signals:
    // The pages changed under the pointer (what it points at, the zoom or the pan).
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointF Fractions(QPointF at) const;

    UvPageModel* pages_ = nullptr;
    QImage picture_;
    std::optional<QPointF> dragFrom_;
};

}  // namespace quarvel
