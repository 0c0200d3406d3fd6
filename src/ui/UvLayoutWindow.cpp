#include "ui/UvLayoutWindow.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "frontend/FailureText.h"
#include "ui/Prompts.h"
#include "uvlayout/UvLayout.h"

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
        return QStringLiteral("Lightmap_%1").arg(index.row());
    }

private:
    int count_ = 0;
};

namespace {

// The page side the pictures are drawn at; the window scales them to fit.
constexpr int kPageSize = kDefaultUvSize;

QString FiguresText(const UvLayoutStats& stats) {
    const QLocale c = QLocale::c();
    const auto n = [&c](std::int64_t value) { return c.toString(static_cast<qlonglong>(value)); };
    return QStringLiteral(
               "materials %1, vertices %2, triangles %3\n"
               "covered texels %4, overlap texels %5 (%6 %), overlapping triangles %7\n"
               "vertices outside the page %8, triangles without UV %9, degenerate %10")
        .arg(n(stats.materials), n(stats.vertices), n(stats.triangles), n(stats.coveredTexels),
             n(stats.overlapTexels), c.toString(stats.overlapPercent, 'f', 2),
             n(stats.overlappingTriangles), n(stats.outsideUv), n(stats.noUvTriangles))
        .arg(n(stats.degenerate));
}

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
    cboLightmap = new QComboBox(this);
    cboLightmap->setObjectName(QStringLiteral("cboLightmap"));
    cboLightmap->setModel(choices_);
    // Neither the selector's width nor its list measures every name: a tag may have millions.
    cboLightmap->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboLightmap->setMinimumContentsLength(16);
    if (auto* rows = qobject_cast<QListView*>(cboLightmap->view())) rows->setUniformItemSizes(true);
    picPage = new PagePicture(this);
    picPage->setObjectName(QStringLiteral("picPage"));
    lblFigures = new QLabel(this);
    lblFigures->setObjectName(QStringLiteral("lblFigures"));
    lblFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cboLightmap);
    layout->addWidget(picPage, 1);
    layout->addWidget(lblFigures);

    // A page that cannot be drawn says why in place of its figures; nothing escapes the slot.
    connect(cboLightmap, &QComboBox::currentIndexChanged, this, [this](int lightmap) {
        try {
            ShowPage(lightmap);
        } catch (const std::exception& error) {
            picPage->SetPicture({});
            lblFigures->setText(tr("Cannot draw Lightmap_%1: %2")
                                    .arg(lightmap)
                                    .arg(QString::fromStdString(FailureReason(error))));
        }
    });
}

UvLayoutWindow::~UvLayoutWindow() = default;

void UvLayoutWindow::ShowTag(const LoadedTag& tag, const std::string& path) {
    tag_ = &tag;
    setWindowTitle(tr("UV Layout - %1").arg(DisplayPath(path)));
    const QSignalBlocker quiet(cboLightmap);
    choices_->SetCount(tag.set.lightmapCount);
    cboLightmap->setCurrentIndex(tag.set.lightmapCount > 0 ? 0 : -1);
    ShowPage(cboLightmap->currentIndex());
    show();
    raise();
    activateWindow();
}

void UvLayoutWindow::ShowPage(int lightmap) {
    if (!tag_ || lightmap < 0) {
        picPage->SetPicture({});
        lblFigures->setText(tr("The tag has no lightmaps."));
        return;
    }
    const UvLayoutPage page = DrawUvLayout(tag_->image, tag_->set, lightmap, kPageSize);
    picPage->SetPicture(ToQImage(page.picture));
    lblFigures->setText(FiguresText(page.stats));
}

}  // namespace quarvel
