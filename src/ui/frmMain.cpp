#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <cstring>
#include <optional>
#include <type_traits>

#include "design/Design.h"
#include "design/FrontEndTable.h"
#include "frontend/Version.h"
#include "ui/Application.h"
#include "ui/BarProgress.h"
#include "ui/Level3dWindow.h"
#include "ui/MaterialNameModel.h"
#include "ui/MeshBuildThread.h"
#include "ui/PathText.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"

namespace quarvel {
namespace {

QColor Colour(design::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Every colour of every group set, so that no role falls back to what a desktop theme hands a
// kind of control: a theme's palette for buttons wins over one inherited from the window.
QPalette Pinned(const QPalette& colours) {
    QPalette pinned;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            pinned.setBrush(g, r, colours.brush(g, r));
        }
    }
    return pinned;
}

// The light look the window was drawn in, as Qt draws it without a desktop theme: black text
// on light grey faces, white where text is listed, the bar filled in blue. A style's standard
// palette is the theme's on some desktops, so it is written out here.
QPalette DesignPalette() {
    const QColor face(239, 239, 239);
    QPalette light(Qt::black, face, face.lighter(150), face.darker(150), face.darker(130),
                   Qt::black, Qt::white);
    light.setColor(QPalette::Highlight, QColor(48, 140, 198));
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
    light.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(190, 190, 190));
    return Pinned(light);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, const design::Rgb* colour) {
    if (!colour) return;
    QPalette palette = widget.palette();
    palette.setColor(role, Colour(*colour));
    widget.setPalette(palette);
}

// The control's colours from the table. A list paints its rows from Base and Text, a push
// button from Button; the others fill their background from Window (a check box from Button)
// and write in WindowText.
template <typename Widget>
void ApplyLook(Widget& widget, const frontend::ControlLook& look) {
    if constexpr (std::is_same_v<Widget, QListView>) {
        SetColour(widget, QPalette::Base, look.background);
        SetColour(widget, QPalette::Text, look.text);
    } else if constexpr (std::is_same_v<Widget, QPushButton>) {
        SetColour(widget, QPalette::Button, look.background);
        SetColour(widget, QPalette::ButtonText, look.text);
    } else {
        if (look.background) widget.setAutoFillBackground(true);
        SetColour(widget, QPalette::Window, look.background);
        if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
            SetColour(widget, QPalette::Button, look.background);
        }
        SetColour(widget, QPalette::WindowText, look.text);
    }
}

// A control of the design, named, placed, labelled and coloured as the tables have it. Where
// the table gives no colour it takes its parent's, whatever a desktop theme hands its kind of
// control.
template <typename Widget>
Widget* DesignedChild(const design::Control& control, QWidget* parent) {
    auto* widget = new Widget(parent);
    widget->setPalette(Pinned(parent->palette()));
    widget->setObjectName(QString::fromLatin1(control.name));
    widget->setGeometry(control.left, control.top, control.width, control.height);
    if constexpr (std::is_base_of_v<QAbstractButton, Widget> || std::is_same_v<Widget, QLabel>) {
        if (*control.text != '\0') widget->setText(QObject::tr(control.text));
    }
    ApplyLook(*widget, frontend::LookOf(control));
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

// The tag a drop carries, by the windows' one rule; a URL that is no local file counts as no
// file.
std::optional<std::string> DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        paths.push_back(url.isLocalFile() ? FileSystemPath(url.toLocalFile()) : std::string());
    }
    return DroppedTag(paths);
}

}  // namespace

frmMain::frmMain(FilePrompter& prompter, MessageShower& messages, MeshBuilder buildMesh,
                 QWidget* parent)
    : QMainWindow(parent) {
    SetUpWindow();
    CreateControls();
    CreateMenu();
    bar_ = std::make_unique<BarProgress>(*progressBar_);
    commands_ = std::make_unique<WindowCommands>(*names_, *bar_, prompter, messages,
                                                 OffTheWindowThread(std::move(buildMesh)));
    commands_->SetUvLayoutPresenter(*this);
    commands_->SetLevel3dPresenter(*this);
    ConnectCommands();
    FitFont();
    FixWindowSize();
}

frmMain::~frmMain() = default;

void frmMain::SetUpWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromLatin1(kProductName));
    setWindowIcon(QuarvelIcon());
    setAcceptDrops(true);
    // The design's colours whatever the desktop's theme: a dark theme would otherwise give
    // Convert! white text on its grey face and the bar a dark trough. The controls set the
    // table's colours over these.
    setPalette(DesignPalette());
}

void frmMain::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Made first, so it lies beneath everything else; the panel covers its middle.
    banner_ = DesignedChild<QLabel>(design::kImage1, client);
    banner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner_->setPixmap(QPixmap(QStringLiteral(":/quarvel/banner.jpg")));

    panel_ = DesignedChild<QFrame>(design::kFrame1, client);
    panel_->setFrameShape(QFrame::NoFrame);

    // The panel's controls are made in the order of keyboard focus, which is the order of
    // the focus chain: Check2, Check1, ProgressBar1, List1, Command1, Label1.
    textureCoordsBox_ = DesignedChild<QCheckBox>(design::kCheck2, panel_);
    textureCoordsBox_->setChecked(true);

    normalsBox_ = DesignedChild<QCheckBox>(design::kCheck1, panel_);
    normalsBox_->setChecked(true);

    progressBar_ = DesignedChild<QProgressBar>(design::kProgressBar1, panel_);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(tr("Conversion progress"));

    // The rows come from the loaded table as they are drawn, all of one height, so that a list
    // of millions of names opens at once.
    names_ = new MaterialNameModel(this);
    list_ = DesignedChild<QListView>(design::kList1, panel_);
    list_->setModel(names_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setAccessibleName(QObject::tr(design::kLabel1.text));

    convertButton_ = DesignedChild<QPushButton>(design::kCommand1, panel_);
    // Enter converts as Space does when the button has the focus, as in a dialog.
    convertButton_->setAutoDefault(true);
    listLabel_ = DesignedChild<QLabel>(design::kLabel1, panel_);
}

void frmMain::CreateMenu() {
    // The menu belongs to the window even where the desktop offers a global menu bar, so the
    // client area stays where it is designed.
    menuBar()->setNativeMenuBar(false);
    menuBar()->setPalette(palette());
    for (const frontend::Menu& menu : frontend::kMenus) {
        QMenu* items = menuBar()->addMenu(tr(menu.text));
        items->setObjectName(QString::fromLatin1(menu.name));
        for (const frontend::MenuItem& item : frontend::kMenuItems) {
            if (std::strcmp(item.menu, menu.name) != 0) continue;
            QAction* action = items->addAction(tr(item.text));
            action->setObjectName(QString::fromLatin1(item.name));
            // The shortcut works in the UV window too, and the menu shows it.
            if (item.ctrlKey != '\0') {
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(item.ctrlKey)));
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { RunMenuCommand(command); });
        }
    }
}

void frmMain::ConnectCommands() {
    connect(convertButton_, &QPushButton::clicked, this, &frmMain::ConvertTag);
}

void frmMain::FitFont() {
    // The menu is the system's, drawn in its own face as in any other window.
    menuBar()->setFont(QApplication::font(menuBar()));
    QList<QWidget*> texts;
    for (const frontend::ControlLook& look : frontend::kLooks) {
        if (look.textMustFit) texts.append(findChild<QWidget*>(QString::fromLatin1(look.name)));
    }
    QFont face = font();
    // The design's largest size, or the largest below it at which every text fits its control,
    // the controls keeping their designed sizes. The sizes are the design's pixels at 96 DPI:
    // with a font DPI of its own (QT_FONT_DPI) and no scaling the controls keep their pixels
    // while a point grows, so the same pixels are fewer points there.
    const design::FontRange range = design::kFontRange;
    const double toPoints = 96.0 / std::max(1, logicalDpiY());
    for (double size = range.largestPoints; size >= range.smallestPoints;
         size -= range.stepPoints) {
        face.setPointSizeF(size * toPoints);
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

// No tag is opened and the window is not closed while one is converted: the build reads it.
void frmMain::ConvertTag() {
    converting_ = true;
    commands_->Convert();
    converting_ = false;
    if (closeWhenConverted_) close();
}

// A close asked for while the mesh is built or saved waits for the save to end.
void frmMain::closeEvent(QCloseEvent* event) {
    if (!converting_) return QMainWindow::closeEvent(event);
    closeWhenConverted_ = true;
    event->ignore();
}

void frmMain::RunMenuCommand(frontend::MenuCommand command) {
    switch (command) {
        case frontend::MenuCommand::open:
            if (!converting_) commands_->Open();
            break;
        case frontend::MenuCommand::exit:
            close();
            break;
        case frontend::MenuCommand::uvLayout:
            commands_->ViewUvLayout();
            break;
        case frontend::MenuCommand::level3d:
            commands_->ViewLevel3d();
            break;
    }
}

void frmMain::ShowUvLayout(UvPageModel& pages) {
    if (!uvLayout_) {
        uvLayout_ = new UvLayoutWindow(this);
        connect(uvLayout_, &UvLayoutWindow::PointerMoved, this,
                [this] { commands_->UvPointerMoved(); });
        connect(uvLayout_, &UvLayoutWindow::CulpritChosen, this,
                [this](int index) { commands_->ChooseUvCulprit(static_cast<std::size_t>(index)); });
    }
    uvLayout_->ShowPages(pages, *this);
}

void frmMain::RedrawUvLayout(UvPageModel&) {
    if (uvLayout_) uvLayout_->Redraw();
}

void frmMain::ShowLevel3d(LevelViewModel&) {
    if (!level3d_) level3d_ = new Level3dWindow(*commands_, this);
    level3d_->ShowView();
}

void frmMain::RedrawLevel3d(LevelViewModel&) {
    if (level3d_) level3d_->Redraw();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!converting_ && DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!converting_ && DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path = DroppedFile(event->mimeData());
    if (converting_ || !path) return;
    event->acceptProposedAction();
    commands_->OpenPath(*path);
}

void frmMain::OpenArguments(const std::vector<std::string>& arguments) {
    commands_->OpenArguments(arguments);
}

}  // namespace quarvel
