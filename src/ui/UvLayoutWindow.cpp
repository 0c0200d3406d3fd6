/*
 * Builds the window's controls and keeps them in step with a UvPageModel that it points to but
 * does not own. Input changes the model first, and DrawPage then copies the model's state back
 * into the controls, with signals blocked where a write would otherwise look like new input.
 * Redraw does the same for another tag, setting the title and page range as well. ShowPages has to
 * supply the model before anything is drawn, since DrawPage uses it unchecked. The picture and the
 * culprit list are rebuilt only when their version, or tag and page, differ, which keeps pointer
 * moves cheap.
 */
#include "ui/UvLayoutWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"
#include "text/Names.h"
#include "ui/PagePicture.h"

namespace quarvel {
namespace {

QImage ToQImage(const RgbaImage& picture) {
    // Rows are packed at 4 bytes a pixel, so a picture 512 wide has a stride of 2048 bytes.
    const QImage view(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                      QImage::Format_RGBA8888);
    return view.copy();  // the page's pixels go when the page does
}

frontend::ScreenRect ToScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

}  // namespace

UvLayoutWindow::UvLayoutWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("UvLayoutWindow"));
    setWindowTitle(tr(frontend::kUvTitle));
    // What does not fit the screen scrolls, so that the figures can always be reached.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // The content grows with the window, which is what gives the picture its spare room; scrolling
    // starts only below the content's minimum size.
    scroller->setWidgetResizable(true);
    scroller->setWidget(CreateControls());
    setCentralWidget(scroller);
    // Has to follow CreateControls, which makes the widgets connected here.
    ConnectControls();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // Goes through close(), so closeEvent releases the model as it does for the title bar's
        // button.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    }
}

QWidget* UvLayoutWindow::CreateControls() {
    auto* content = new QWidget;
    pageChoice_ = new QSpinBox(content);
    pageChoice_->setObjectName(QString::fromLatin1(frontend::kUvPageChoice.name));
    pageChoice_->setPrefix(QString::fromLatin1(kLightmapGroupPrefix));
    pageChoice_->setAccessibleName(tr("Lightmap page"));
    pageRange_ = new QLabel(content);
    pageRange_->setObjectName(QStringLiteral("lblLightmapRange"));
    // This also makes copyButton_, which the layout below needs. Qt takes the Tab order from the
    // order of creation, so moving this call moves the boxes and the button in it.
    CreateLayerToggles(content);
    pagePicture_ = new PagePicture(content);
    pagePicture_->setObjectName(QString::fromLatin1(frontend::kUvPicture.name));
    pointer_ = new QLabel(content);
    pointer_->setObjectName(QString::fromLatin1(frontend::kUvPointer.name));
    figures_ = new QLabel(content);
    figures_->setObjectName(QString::fromLatin1(frontend::kUvFigures.name));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    culprits_ = new QListWidget(content);
    culprits_->setObjectName(QStringLiteral("lstCulprits"));
    culprits_->setMaximumHeight(110);
    culprits_->setToolTip(
        tr("The materials whose texels overlap or bleed into each other on "
           "this page; choose a pair to highlight it here and in 3D"));

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(pageChoice_);
    chooser->addWidget(pageRange_);
    chooser->addStretch(1);
    auto* toggles = new QHBoxLayout;
    for (QCheckBox* toggle : layerBoxes_) toggles->addWidget(toggle);
    toggles->addStretch(1);
    toggles->addWidget(copyButton_);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(chooser);
    layout->addLayout(toggles);
    // The only row with a stretch factor, so spare height goes to the picture.
    layout->addWidget(pagePicture_, 1);
    layout->addWidget(pointer_);
    layout->addWidget(figures_);
    layout->addWidget(culprits_);
    return content;
}

// The box at index n stands for row n of kUvLayers; DrawPage pairs them by the same index.
void UvLayoutWindow::CreateLayerToggles(QWidget* parent) {
    for (std::size_t at = 0; at < std::size(frontend::kUvLayers); ++at) {
        const frontend::LayerToggle& toggle = frontend::kUvLayers[at];
        auto* box = new QCheckBox(tr(toggle.text), parent);
        box->setObjectName(QString::fromLatin1(toggle.name));
        connect(box, &QCheckBox::toggled, this, [this, layer = toggle.layer](bool shown) {
            if (!pages_) return;
            pages_->SetShown(layer, shown);
            DrawPage();
        });
        layerBoxes_[at] = box;
    }
    copyButton_ = new QPushButton(tr(frontend::kUvCopy.text), parent);
    copyButton_->setObjectName(QString::fromLatin1(frontend::kUvCopy.name));
}

void UvLayoutWindow::ConnectControls() {
    connect(pageChoice_, &QSpinBox::valueChanged, this, [this](int lightmap) {
        if (!pages_) return;
        pages_->ChoosePage(lightmap);
        DrawPage();
    });
    // No check for a model is needed: the picture emits Changed only once it has one, and
    // ShowPages sets both pointers together.
    connect(pagePicture_, &PagePicture::Changed, this, [this] {
        DrawPage();
        emit PointerMoved();
    });
    connect(culprits_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list, as closeEvent does, reports row -1, which is no choice.
        if (row >= 0) emit CulpritChosen(row);
    });
    connect(copyButton_, &QPushButton::clicked, this, [this] {
        if (pages_)
            QGuiApplication::clipboard()->setText(QString::fromStdString(pages_->FiguresToCopy()));
    });
}

UvLayoutWindow::~UvLayoutWindow() = default;

void UvLayoutWindow::ShowPages(UvPageModel& pages, const QWidget& beside) {
    pages_ = &pages;
    pagePicture_->SetPages(&pages);
    // Comes before placing, because the size hint PlaceBeside reads depends on the texts filled in
    // here. Placing happens once, before show(), so a later opening keeps the position the user
    // gave the window.
    Redraw();
    if (!placed_) PlaceBeside(beside);
    placed_ = true;
    show();
    raise();
    activateWindow();
    pagePicture_->setFocus(Qt::ActiveWindowFocusReason);
}

// The first time it opens: inside the free area of the main window's screen, beside the main
// window, its frame taken to be as wide as the main window's (it has none of its own yet). A
// font of more than 96 DPI (QT_FONT_DPI without scaling) asks for room for its larger texts.
void UvLayoutWindow::PlaceBeside(const QWidget& main) {
    const QRect work = main.screen()->availableGeometry();
    // What the frame adds: 616 by 439 outside and 600 by 400 inside gives 16 by 39.
    const QSize frame = main.frameGeometry().size() - main.geometry().size();
    // A font DPI of 120 gives 1.25; anything below 96 stays at 1.
    const double grow = std::max(1.0, logicalDpiY() / 96.0);
    // The content is asked directly, as a scroll area limits its own hint. The cast relies on the
    // constructor having made a QScrollArea the central widget.
    const QSize content = static_cast<QScrollArea*>(centralWidget())->widget()->sizeHint();
    const QSize wanted =
        content.expandedTo(QSize(static_cast<int>(frontend::kUvWindowWidth * grow),
                                 static_cast<int>(frontend::kUvWindowHeight * grow)));
    // Places are worked out with frames included, so the frame is added here and taken off again
    // for resize(), which sizes the inside. move() takes the frame's corner, so it needs no
    // correction.
    const frontend::ScreenRect at = frontend::UvWindowPlace(
        ToScreenRect(main.frameGeometry()), ToScreenRect(work), wanted.width() + frame.width(),
        wanted.height() + frame.height(), frontend::kUvWindowLeastWidth + frame.width(),
        frontend::kUvWindowGap);
    // The minimum is held to the free area; otherwise it would force the window larger than a
    // small screen.
    setMinimumSize(std::min(frontend::kUvWindowLeastWidth, work.width() - frame.width()),
                   std::min(frontend::kUvWindowLeastHeight, work.height() - frame.height()));
    resize(at.width - frame.width(), at.height - frame.height());
    move(at.left, at.top);
}

void UvLayoutWindow::Redraw() {
    if (!pages_) return;
    setWindowTitle(QString::fromStdString(pages_->Title()));
    // Lasts to the end of the method. Without it, a new range or value would emit valueChanged and
    // call ChoosePage while the controls are still being set.
    const QSignalBlocker quiet(pageChoice_);
    const int count = pages_->PageCount();
    // Five pages give 0 to 4. No pages give 0 to 0, where the special text set below stands in for
    // the number.
    pageChoice_->setRange(0, std::max(0, count - 1));
    pageChoice_->setValue(std::max(0, pages_->CurrentPage()));
    pageChoice_->setEnabled(count > 0);
    // A tag without lightmaps has no page to name.
    pageChoice_->setSpecialValueText(count > 0 ? QString() : tr("none"));
    pageRange_->setText(QString::fromStdString(UvPageRangeText(count)));
    // Version 0 wraps round to a large number, which still differs.
    drawnVersion_ = pages_->PictureVersion() - 1;  // whatever was drawn, draw this tag's
    DrawPage();
}

// The toggles show the pages' layers (density may have switched the fill on or off), the
// picture is converted when it changed, and the texts are the pages'.
void UvLayoutWindow::DrawPage() {
    for (std::size_t at = 0; at < std::size(frontend::kUvLayers); ++at) {
        // Otherwise setChecked would emit toggled, whose handler calls SetShown and then this
        // method again.
        const QSignalBlocker quiet(layerBoxes_[at]);
        layerBoxes_[at]->setChecked(pages_->Shows(frontend::kUvLayers[at].layer));
    }
    if (pages_->PictureVersion() != drawnVersion_) {
        const RgbaImage* picture = pages_->Picture();
        // Without a picture this hands over a null image, which paintEvent skips.
        pagePicture_->SetPicture(picture ? ToQImage(*picture) : QImage());
        drawnVersion_ = pages_->PictureVersion();
    }
    // Zoom and pan change what is painted while the picture's version stays the same.
    pagePicture_->update();
    pointer_->setText(QString::fromStdString(pages_->PointerText()));
    figures_->setText(QString::fromStdString(pages_->Text()));
    copyButton_->setEnabled(pages_->Picture() != nullptr);
    FillCulprits();
}

void UvLayoutWindow::FillCulprits() {
    // DrawPage runs on every pointer move; refilling each time would lose the chosen row and the
    // scroll position.
    if (culpritsTag_ == pages_->Tag() && culpritsPage_ == pages_->CurrentPage()) return;
    culpritsTag_ = pages_->Tag();
    culpritsPage_ = pages_->CurrentPage();
    const QSignalBlocker quiet(culprits_);
    culprits_->clear();
    // Rows keep the order of Culprits(), because CulpritChosen sends the row number as the index.
    for (const UvMaterialPair& pair : pages_->Culprits()) {
        culprits_->addItem(QString::fromStdString(UvPageModel::CulpritText(pair)));
    }
}

void UvLayoutWindow::closeEvent(QCloseEvent* event) {
    // The pages let go of the tag; the picture's pixels go with them.
    if (pages_) pages_->Close();
    pagePicture_->SetPicture({});
    culprits_->clear();
    // With the old tag kept, opening it again at the same page would look unchanged to
    // FillCulprits and leave the list empty. drawnVersion_ needs no such reset, as ShowPages goes
    // through Redraw.
    culpritsTag_ = nullptr;
    QMainWindow::closeEvent(event);
}

}  // namespace quarvel
