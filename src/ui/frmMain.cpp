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
#include <cstring>
#include <optional>
#include <type_traits>

#include "design/Design.h"
#include "design/FrontEndTable.h"
#include "frontend/Version.h"
#include "ui/Application.h"
#include "ui/BarProgress.h"
#include "ui/MaterialNameModel.h"
#include "ui/PathText.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"

namespace quarvel {
namespace {

QColor Colour(design::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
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

// A control of the design, named, placed, labelled and coloured as the tables have it.
template <typename Widget>
Widget* DesignedChild(const design::Control& control, QWidget* parent) {
    auto* widget = new Widget(parent);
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
    commands_ =
        std::make_unique<WindowCommands>(*names_, *bar_, prompter, messages, std::move(buildMesh));
    commands_->SetUvLayoutPresenter(*this);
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

    // The rows come from the loaded table as they are drawn, all of one height, so that a list
    // of millions of names opens at once.
    names_ = new MaterialNameModel(this);
    list_ = DesignedChild<QListView>(design::kList1, panel_);
    list_->setModel(names_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    convertButton_ = DesignedChild<QPushButton>(design::kCommand1, panel_);
    listLabel_ = DesignedChild<QLabel>(design::kLabel1, panel_);
}

void frmMain::CreateMenu() {
    // The menu belongs to the window even where the desktop offers a global menu bar, so the
    // client area stays where it is designed.
    menuBar()->setNativeMenuBar(false);
    for (const frontend::Menu& menu : frontend::kMenus) {
        QMenu* items = menuBar()->addMenu(tr(menu.text));
        items->setObjectName(QString::fromLatin1(menu.name));
        for (const frontend::MenuItem& item : frontend::kMenuItems) {
            if (std::strcmp(item.menu, menu.name) != 0) continue;
            QAction* action = items->addAction(tr(item.text));
            action->setObjectName(QString::fromLatin1(item.name));
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { RunMenuCommand(command); });
        }
    }
}

void frmMain::ConnectCommands() {
    connect(convertButton_, &QPushButton::clicked, this, [this] { commands_->Convert(); });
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

void frmMain::RunMenuCommand(frontend::MenuCommand command) {
    switch (command) {
        case frontend::MenuCommand::open:
            commands_->Open();
            break;
        case frontend::MenuCommand::exit:
            close();
            break;
        case frontend::MenuCommand::uvLayout:
            commands_->ViewUvLayout();
            break;
    }
}

void frmMain::ShowUvLayout(UvPageModel& pages) {
    if (!uvLayout_) uvLayout_ = new UvLayoutWindow(this);
    uvLayout_->ShowPages(pages);
}

void frmMain::RedrawUvLayout(UvPageModel&) {
    if (uvLayout_) uvLayout_->Redraw();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path = DroppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    commands_->OpenPath(*path);
}

void frmMain::OpenArguments(const std::vector<std::string>& arguments) {
    commands_->OpenArguments(arguments);
}

}  // namespace quarvel
