#pragma once

#include <QImage>
#include <QWidget>
#include <string>

#include "loader/LoadedTag.h"

class QComboBox;
class QLabel;

namespace quarvel {

class LightmapChoices;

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
// by its group name "Lightmap_n", with the page's figures beneath the picture.
class UvLayoutWindow final : public QWidget {
    Q_OBJECT
public:
    explicit UvLayoutWindow(QWidget* parent = nullptr);
    ~UvLayoutWindow() override;

    // Shows the pages of this tag, starting with the first. The tag must outlive the window's
    // use of it: the main window shows the next tag here, or closes this window, when its tag
    // is replaced.
    void ShowTag(const LoadedTag& tag, const std::string& path);
    const LoadedTag* Tag() const { return tag_; }

private:
    void ShowPage(int lightmap);

    const LoadedTag* tag_ = nullptr;
    LightmapChoices* choices_ = nullptr;
    QComboBox* cboLightmap = nullptr;
    PagePicture* picPage = nullptr;
    QLabel* lblFigures = nullptr;
};

}  // namespace quarvel
