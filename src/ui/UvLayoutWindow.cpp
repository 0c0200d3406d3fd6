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
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, pages_->Zoom() < 2);
    // The shown part in the picture's pixels: its rows run from the top of the page down.
    const UvShownPart& shown = pages_->Shown();
    const double width = picture_.width();
    const double height = picture_.height();
    const QRectF source(shown.left * width, (1 - shown.bottom - shown.side) * height,
                        shown.side * width, shown.side * height);
    painter.drawImage(QRectF(PictureRect()), picture_, source);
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
    setWindowTitle(tr("UV Layout"));
    resize(560, 760);

    choices_ = new LightmapChoices(this);
    pageChoice_ = new QComboBox(this);
    pageChoice_->setObjectName(QStringLiteral("cboLightmap"));
    pageChoice_->setModel(choices_);
    // Neither the selector's width nor its list measures every name: a tag may have millions.
    pageChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pageChoice_->setMinimumContentsLength(16);
    if (auto* rows = qobject_cast<QListView*>(pageChoice_->view())) rows->setUniformItemSizes(true);
    CreateLayerToggles();
    pagePicture_ = new PagePicture(this);
    pagePicture_->setObjectName(QStringLiteral("picPage"));
    pointer_ = new QLabel(this);
    pointer_->setObjectName(QStringLiteral("lblPointer"));
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("lblFigures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* toggles = new QHBoxLayout;
    for (QWidget* toggle : {static_cast<QWidget*>(fillBox_), static_cast<QWidget*>(overlapBox_),
                            static_cast<QWidget*>(bleedBox_), static_cast<QWidget*>(densityBox_)}) {
        toggles->addWidget(toggle);
    }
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

void UvLayoutWindow::CreateLayerToggles() {
    const auto toggle = [this](const char* name, const QString& text, UvLayer layer) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::toggled, this, [this, layer](bool shown) {
            if (!pages_) return;
            pages_->SetShown(layer, shown);
            DrawPage();
        });
        return box;
    };
    fillBox_ = toggle("chkFill", tr("&Fill"), UvLayer::fill);
    overlapBox_ = toggle("chkOverlap", tr("&Overlap"), UvLayer::overlap);
    bleedBox_ = toggle("chkBleed", tr("&Bleed"), UvLayer::bleed);
    densityBox_ = toggle("chkDensity", tr("&Density"), UvLayer::density);
    copyButton_ = new QPushButton(tr("&Copy figures"), this);
    copyButton_->setObjectName(QStringLiteral("cmdCopyFigures"));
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
    for (const auto& [box, layer] :
         {std::pair{fillBox_, UvLayer::fill}, std::pair{overlapBox_, UvLayer::overlap},
          std::pair{bleedBox_, UvLayer::bleed}, std::pair{densityBox_, UvLayer::density}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(pages_->Shows(layer));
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
