#include "ui/UvLayoutWindow.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "design/FrontEndTable.h"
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
        return QString::fromStdString(LightmapGroupName(index.row()));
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
    setMouseTracking(true);
}

void PagePicture::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

QRect PagePicture::PictureRect() const {
    const int side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QPointF PagePicture::Fractions(QPointF at) const {
    const QRectF square = PictureRect();
    return {(at.x() - square.left()) / square.width(), (at.y() - square.top()) / square.height()};
}

void PagePicture::paintEvent(QPaintEvent*) {
    if (picture_.isNull() || !pages_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          frontend::SmoothsPicture(pages_->Zoom()));
    const frontend::PictureRect source =
        frontend::ShownSourceRect(pages_->Shown(), picture_.width(), picture_.height());
    painter.drawImage(QRectF(PictureRect()), picture_,
                      QRectF(source.left, source.top, source.width, source.height));
}

void PagePicture::mouseMoveEvent(QMouseEvent* event) {
    if (!pages_) return;
    const QPointF at = Fractions(event->position());
    if (dragFrom_) {
        const QPointF from = *dragFrom_;
        dragFrom_ = at;
        pages_->PanBy(at.x() - from.x(), at.y() - from.y());
    }
    pages_->PointAt(at.x(), at.y());
    emit Changed();
}

void PagePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragFrom_ = Fractions(event->position());
}

void PagePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragFrom_.reset();
}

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
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (!pages_ || notches == 0) return;
    const QPointF at = Fractions(event->position());
    pages_->ZoomAt(at.x(), at.y(), notches);
    pages_->PointAt(at.x(), at.y());
    emit Changed();
}

UvLayoutWindow::UvLayoutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("UvLayoutWindow"));
    setWindowTitle(tr(frontend::kUvTitle));
    PlaceBesideOwner();

    choices_ = new LightmapChoices(this);
    pageChoice_ = new QComboBox(this);
    pageChoice_->setObjectName(QString::fromLatin1(frontend::kUvPageChoice.name));
    pageChoice_->setModel(choices_);
    // Neither the selector's width nor its list measures every name: a tag may have millions.
    pageChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pageChoice_->setMinimumContentsLength(16);
    if (auto* rows = qobject_cast<QListView*>(pageChoice_->view())) rows->setUniformItemSizes(true);
    CreateLayerToggles();
    pagePicture_ = new PagePicture(this);
    pagePicture_->setObjectName(QString::fromLatin1(frontend::kUvPicture.name));
    pointer_ = new QLabel(this);
    pointer_->setObjectName(QString::fromLatin1(frontend::kUvPointer.name));
    figures_ = new QLabel(this);
    figures_->setObjectName(QString::fromLatin1(frontend::kUvFigures.name));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* toggles = new QHBoxLayout;
    for (QCheckBox* toggle : layerBoxes_) toggles->addWidget(toggle);
    toggles->addStretch(1);
    toggles->addWidget(copyButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageChoice_);
    layout->addLayout(toggles);
    layout->addWidget(pagePicture_, 1);
    layout->addWidget(pointer_);
    layout->addWidget(figures_);

    connect(pageChoice_, &QComboBox::currentIndexChanged, this, [this](int lightmap) {
        if (!pages_) return;
        pages_->ChoosePage(lightmap);
        DrawPage();
    });
    connect(pagePicture_, &PagePicture::Changed, this, &UvLayoutWindow::DrawPage);
    connect(copyButton_, &QPushButton::clicked, this, [this] {
        if (pages_)
            QGuiApplication::clipboard()->setText(QString::fromStdString(pages_->FiguresToCopy()));
    });
}

// The design's size, beside the main window, inside the work area of its screen.
void UvLayoutWindow::PlaceBesideOwner() {
    QSize wanted(frontend::kUvWindowWidth, frontend::kUvWindowHeight);
    const QWidget* owner = parentWidget();
    if (!owner) {
        resize(wanted);
        return;
    }
    const QRect work = owner->screen()->availableGeometry();
    wanted = wanted.boundedTo(work.size());
    resize(wanted);
    const QPoint at = owner->frameGeometry().topLeft() +
                      QPoint(frontend::kUvOffsetFromOwner, frontend::kUvOffsetFromOwner);
    move(std::clamp(at.x(), work.left(), work.right() + 1 - wanted.width()),
         std::clamp(at.y(), work.top(), work.bottom() + 1 - wanted.height()));
}

void UvLayoutWindow::CreateLayerToggles() {
    for (std::size_t at = 0; at < std::size(frontend::kUvLayers); ++at) {
        const frontend::LayerToggle& toggle = frontend::kUvLayers[at];
        auto* box = new QCheckBox(tr(toggle.text), this);
        box->setObjectName(QString::fromLatin1(toggle.name));
        connect(box, &QCheckBox::toggled, this, [this, layer = toggle.layer](bool shown) {
            if (!pages_) return;
            pages_->SetShown(layer, shown);
            DrawPage();
        });
        layerBoxes_[at] = box;
    }
    copyButton_ = new QPushButton(tr(frontend::kUvCopy.text), this);
    copyButton_->setObjectName(QString::fromLatin1(frontend::kUvCopy.name));
}

UvLayoutWindow::~UvLayoutWindow() = default;

void UvLayoutWindow::ShowPages(UvPageModel& pages) {
    pages_ = &pages;
    pagePicture_->SetPages(&pages);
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
    drawnVersion_ = pages_->PictureVersion() - 1;  // whatever was drawn, draw this tag's
    DrawPage();
}

// The toggles show the pages' layers (density may have switched the fill on or off), the
// picture is converted when it changed, and the texts are the pages'.
void UvLayoutWindow::DrawPage() {
    for (std::size_t at = 0; at < std::size(frontend::kUvLayers); ++at) {
        const QSignalBlocker quiet(layerBoxes_[at]);
        layerBoxes_[at]->setChecked(pages_->Shows(frontend::kUvLayers[at].layer));
    }
    if (pages_->PictureVersion() != drawnVersion_) {
        const RgbaImage* picture = pages_->Picture();
        pagePicture_->SetPicture(picture ? ToQImage(*picture) : QImage());
        drawnVersion_ = pages_->PictureVersion();
    }
    pagePicture_->update();
    pointer_->setText(QString::fromStdString(pages_->PointerText()));
    figures_->setText(QString::fromStdString(pages_->Text()));
    copyButton_->setEnabled(pages_->Picture() != nullptr);
}

void UvLayoutWindow::closeEvent(QCloseEvent* event) {
    // The pages let go of the tag; the picture's pixels go with them.
    if (pages_) pages_->Close();
    pagePicture_->SetPicture({});
    QWidget::closeEvent(event);
}

}  // namespace quarvel
