#pragma once

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;

namespace quarvel {

class LightmapChoices;
class UvPageModel;

// Draws a page's picture as large as its place allows, square and centred.
class PagePicture final : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent = nullptr);
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    // Where the picture lands inside the widget.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// A window of its own beside the main one: the UV layout of one lightmap page at a time, chosen
// by its group name "Lightmap_n", with the page's figures beneath the picture. It draws what
// its UvPageModel holds and tells the model when it is closed.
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
    void DrawPage();

    UvPageModel* pages_ = nullptr;
    LightmapChoices* choices_ = nullptr;
    QComboBox* pageChoice_ = nullptr;
    PagePicture* pagePicture_ = nullptr;
    QLabel* figures_ = nullptr;
};

}  // namespace quarvel
