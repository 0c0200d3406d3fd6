#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "design/FrontEndTable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quarvel {

class LightmapChoices;
class UvPageModel;

// Draws the part of a page's picture that the pages show, as large as its place allows,
// square and centred, and hands the pointer's moves, drags and wheel to the pages: as
// fractions of the square's side from its top left.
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

// A window of its own beside the main one: the UV layout of one lightmap page at a time, chosen
// by its group name "Lightmap_n", its layers toggled, the material and chart under the pointer,
// zoom with the wheel and pan by dragging, and the page's figures beneath, which "Copy figures"
// puts on the clipboard. It draws what its UvPageModel holds and tells the model when it is
// closed.
class UvLayoutWindow final : public QWidget {
    Q_OBJECT
public:
    explicit UvLayoutWindow(QWidget* parent = nullptr);
    ~UvLayoutWindow() override;

    // Shows these pages and brings the window to the front.
    void ShowPages(UvPageModel& pages);
    // Draws the pages again after they changed (another tag, from its first page).
    void Redraw();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceBesideOwner();
    void CreateLayerToggles();
    void DrawPage();

    UvPageModel* pages_ = nullptr;
    std::uint64_t drawnVersion_ = 0;
    LightmapChoices* choices_ = nullptr;
    QComboBox* pageChoice_ = nullptr;                                      // cboLightmap
    std::array<QCheckBox*, std::size(frontend::kUvLayers)> layerBoxes_{};  // in the table's order
    QPushButton* copyButton_ = nullptr;                                    // cmdCopyFigures
    PagePicture* pagePicture_ = nullptr;                                   // picPage
    QLabel* pointer_ = nullptr;                                            // lblPointer
    QLabel* figures_ = nullptr;                                            // lblFigures
};

}  // namespace quarvel
