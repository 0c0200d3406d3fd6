#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <type_traits>

#include "frontend/Design.h"
#include "ui/Application.h"
#include "ui/MaterialNameModel.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"

namespace quarvel {
namespace {

QColor Colour(design::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

// Light blue text on the black of the panel. Buttons, check boxes among them, fill their
// background from the Button role, labels from Window.
void PaintOnPanel(QWidget& widget) {
    widget.setAutoFillBackground(true);
    SetColour(widget, QPalette::Window, Colour(design::kPanelBlack));
    SetColour(widget, QPalette::Button, Colour(design::kPanelBlack));
    SetColour(widget, QPalette::WindowText, Colour(design::kLightBlue));
}

// A control of the design, named, placed and labelled as the design has it.
template <typename Widget>
Widget* DesignedChild(const design::Control& control, QWidget* parent) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(control.name));
    widget->setGeometry(control.left, control.top, control.width, control.height);
    if constexpr (std::is_base_of_v<QAbstractButton, Widget> || std::is_same_v<Widget, QLabel>) {
        if (*control.text != '\0') widget->setText(QObject::tr(control.text));
    }
    return widget;
}

bool TextFits(const QWidget& control) {
    // A push button's size hint asks for room around its text that the design does not give.
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QFontMetrics metrics = button->fontMetrics();
        return metrics.horizontalAdvance(button->text()) + 4 <= button->width() &&
               metrics.height() <= button->height();
    }
    // A label's hint is its text, a check box's the indicator, the gap and the text.
    const QSize hint = control.sizeHint();
    return hint.width() <= control.width() && hint.height() <= control.height();
}

// The local file a drop carries, when it carries exactly one; anything else is not a tag.
std::optional<QString> DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls[0].isLocalFile()) return std::nullopt;
    return urls[0].toLocalFile();
}

}  // namespace

frmMain::frmMain(FilePrompter& prompter, MessageShower& messages, MeshBuilder buildMesh,
                 QWidget* parent)
    : QMainWindow(parent) {
    SetUpWindow();
    CreateControls();
    CreateMenu();
    bar_ = std::make_unique<BarProgress>(*ProgressBar1);
    commands_ =
        std::make_unique<WindowCommands>(*names_, *bar_, prompter, messages, std::move(buildMesh));
    ConnectCommands();
    FitFont();
    FixWindowSize();
}

frmMain::~frmMain() = default;

void frmMain::SetUpWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Quarvel"));
    setWindowIcon(QuarvelIcon());
    setAcceptDrops(true);
}

void frmMain::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Made first, so it lies beneath everything else; the panel covers its middle.
    Image1 = DesignedChild<QLabel>(design::kImage1, client);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quarvel/banner.jpg")));

    Frame1 = DesignedChild<QFrame>(design::kFrame1, client);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    SetColour(*Frame1, QPalette::Window, Colour(design::kPanelBlack));

    // The panel's controls are made in the order of keyboard focus, which is the order of
    // the focus chain: Check2, Check1, ProgressBar1, List1, Command1, Label1.
    Check2 = DesignedChild<QCheckBox>(design::kCheck2, Frame1);
    Check2->setChecked(true);
    PaintOnPanel(*Check2);

    Check1 = DesignedChild<QCheckBox>(design::kCheck1, Frame1);
    Check1->setChecked(true);
    PaintOnPanel(*Check1);

    ProgressBar1 = DesignedChild<QProgressBar>(design::kProgressBar1, Frame1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // The rows come from the loaded table as they are drawn, all of one height, so that a list
    // of millions of names opens at once.
    names_ = new MaterialNameModel(this);
    List1 = DesignedChild<QListView>(design::kList1, Frame1);
    List1->setModel(names_);
    List1->setUniformItemSizes(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetColour(*List1, QPalette::Base, Colour(design::kListNavy));
    SetColour(*List1, QPalette::Text, Colour(design::kListWhite));

    Command1 = DesignedChild<QPushButton>(design::kCommand1, Frame1);
    SetColour(*Command1, QPalette::Button, Colour(design::kButtonGrey));

    Label1 = DesignedChild<QLabel>(design::kLabel1, Frame1);
    PaintOnPanel(*Label1);
}

void frmMain::CreateMenu() {
    // The menu belongs to the window even where the desktop offers a global menu bar, so the
    // client area stays where it is designed.
    menuBar()->setNativeMenuBar(false);
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = mnuFile->addAction(tr("&Open..."));
    mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));
    mnuFileExit = mnuFile->addAction(tr("E&xit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    mnuView = menuBar()->addMenu(tr("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuViewUvLayout = mnuView->addAction(tr("&UV Layout..."));
    mnuViewUvLayout->setObjectName(QStringLiteral("mnuViewUvLayout"));
}

void frmMain::ConnectCommands() {
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::OpenTag);
    connect(Command1, &QPushButton::clicked, this, &frmMain::ConvertTag);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuViewUvLayout, &QAction::triggered, this, &frmMain::ViewUvLayout);
}

void frmMain::FitFont() {
    // The menu is the system's, drawn in its own face as in any other window.
    menuBar()->setFont(QApplication::font(menuBar()));
    const QList<QWidget*> texts = {Label1, Check1, Check2, Command1};
    QFont face = font();
    // The design's largest size, or the largest below it at which every text fits its control,
    // the controls keeping their designed sizes.
    const design::FontRange range = design::kFontRange;
    for (double size = range.largestPoints; size >= range.smallestPoints;
         size -= range.stepPoints) {
        face.setPointSizeF(size);
        setFont(face);
        if (std::all_of(texts.begin(), texts.end(), [](QWidget* c) { return TextFits(*c); })) {
            return;
        }
    }
}

void frmMain::FixWindowSize() {
    centralWidget()->setFixedSize(design::kClientWidth, design::kClientHeight);
    // The window is exactly the menu bar over the client area and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::OpenTag() {
    commands_->Open();
    FollowOpenedTag();
}

void frmMain::ConvertTag() {
    commands_->Convert();
}

void frmMain::ViewUvLayout() {
    commands_->ViewUvLayout(*this);
}

void frmMain::ShowUvLayout(const LoadedTag& tag, const std::string& path) {
    if (!uvLayout_) uvLayout_ = new UvLayoutWindow(this);
    uvLayout_->ShowTag(tag, path);
}

void frmMain::FollowOpenedTag() {
    const LoadedTag* tag = commands_->Loaded();
    if (!uvLayout_ || !tag || tag == uvLayout_->Tag()) return;
    if (uvLayout_->isVisible()) {
        ShowUvLayout(*tag, commands_->LoadedPath());
    } else {
        // A closed UV window keeps nothing of a tag that is gone; the next one is made afresh.
        delete uvLayout_;
        uvLayout_ = nullptr;
    }
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    OpenPath(*path);
}

void frmMain::OpenPath(const QString& path) {
    commands_->OpenDropped(FileSystemPath(path));
    FollowOpenedTag();
}

}  // namespace quarvel
