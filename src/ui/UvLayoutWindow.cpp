#include "ui/UvLayoutWindow.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include "frontend/UvPageModel.h"

namespace quarvel {

// The names "Lightmap_0" ... made as the selector shows them, so a tag of very many lightmaps
// makes no string per lightmap.
class LightmapChoices final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void SetCount(int count) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : count_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QString::fromStdString(UvPageName(index.row()));
    }

private:
    int count_ = 0;
};

namespace {

QImage ToQImage(const RgbaImage& picture) {
    const QImage view(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                      QImage::Format_RGBA8888);
    return view.copy();  // the page's pixels go when the page does
}

}  // namespace

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(256, 256);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PagePicture::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

QRect PagePicture::PictureRect() const {
    const int side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

void PagePicture::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), picture_);
}

UvLayoutWindow::UvLayoutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("UvLayoutWindow"));
    setWindowTitle(tr("UV Layout"));
    resize(560, 680);

    choices_ = new LightmapChoices(this);
    pageChoice_ = new QComboBox(this);
    pageChoice_->setObjectName(QStringLiteral("cboLightmap"));
    pageChoice_->setModel(choices_);
    // Neither the selector's width nor its list measures every name: a tag may have millions.
    pageChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pageChoice_->setMinimumContentsLength(16);
    if (auto* rows = qobject_cast<QListView*>(pageChoice_->view())) rows->setUniformItemSizes(true);
    pagePicture_ = new PagePicture(this);
    pagePicture_->setObjectName(QStringLiteral("picPage"));
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("lblFigures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageChoice_);
    layout->addWidget(pagePicture_, 1);
    layout->addWidget(figures_);

    connect(pageChoice_, &QComboBox::currentIndexChanged, this, [this](int lightmap) {
        if (!pages_) return;
        pages_->ChoosePage(lightmap);
        DrawPage();
    });
}

UvLayoutWindow::~UvLayoutWindow() = default;

void UvLayoutWindow::ShowPages(UvPageModel& pages) {
    pages_ = &pages;
    Redraw();
    show();
    raise();
    activateWindow();
}

void UvLayoutWindow::Redraw() {
    if (!pages_) return;
    setWindowTitle(QString::fromStdString(pages_->Title()));
    const QSignalBlocker quiet(pageChoice_);
    choices_->SetCount(pages_->PageCount());
    pageChoice_->setCurrentIndex(pages_->CurrentPage());
    DrawPage();
}

void UvLayoutWindow::DrawPage() {
    const UvLayoutPage* page = pages_->Page();
    pagePicture_->SetPicture(page ? ToQImage(page->picture) : QImage());
    figures_->setText(QString::fromStdString(pages_->Text()));
}

void UvLayoutWindow::closeEvent(QCloseEvent* event) {
    // The pages let go of the tag; the picture's pixels go with them.
    if (pages_) pages_->Close();
    pagePicture_->SetPicture({});
    QWidget::closeEvent(event);
}

}  // namespace quarvel
