#include "ui/frmMain.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <new>

#include "export/ObjFile.h"
#include "frontend/DefaultThreads.h"
#include "frontend/FailureText.h"
#include "ui/Application.h"
#include "ui/CommonDialog.h"
#include "ui/Prompts.h"

namespace quarvel {
namespace {

// The client area below the menu bar, in pixels.
constexpr int kClientWidth = 239;
constexpr int kClientHeight = 377;

constexpr QColor kPanelBlack(0, 0, 0);
constexpr QColor kLightBlue(128, 128, 255);
constexpr QColor kListNavy(0, 0, 128);
constexpr QColor kListWhite(255, 255, 255);
constexpr QColor kButtonGrey(192, 192, 192);

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

// Light blue text on the black of the panel. Buttons, check boxes among them, fill their
// background from the Button role, labels from Window.
void PaintOnPanel(QWidget& widget) {
    widget.setAutoFillBackground(true);
    SetColour(widget, QPalette::Window, kPanelBlack);
    SetColour(widget, QPalette::Button, kPanelBlack);
    SetColour(widget, QPalette::WindowText, kLightBlue);
}

template <typename Widget>
Widget* NamedChild(const char* name, QWidget* parent, const QRect& geometry) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// The core takes paths in the file system's own encoding.
std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A failure of a step on one file; a FileError names its own file (the save's final path).
Warning FailureWarning(const QString& text, const QString& path, const std::exception& error) {
    return Warning{text, DisplayPath(FailurePath(FileSystemPath(path), error)),
                   QString::fromStdString(FailureReason(error))};
}

class ListNames final : public NameSink {
public:
    explicit ListNames(QListWidget& list) : list_(list) {}
    void AddName(const std::string& name) override { list_.addItem(QString::fromStdString(name)); }

private:
    QListWidget& list_;
};

// Hands each report to the bar at once; the bar is never reset afterwards.
class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override { bar_.setMaximum(count); }
    void SetValue(std::int32_t value) override { bar_.setValue(value); }

private:
    QProgressBar& bar_;
};

}  // namespace

MeshBuilder DefaultMeshBuilder() {
    const int threads = DefaultThreadCount();
    return [threads](const TagImage& image, const LightmapSet& set, ProgressSink& progress) {
        return BuildObjText(image, set, progress, threads);
    };
}

frmMain::frmMain(FilePrompter& prompter, MessageShower& messages, MeshBuilder buildMesh,
                 QWidget* parent)
    : QMainWindow(parent),
      messages_(messages),
      buildMesh_(std::move(buildMesh)),
      dlgCommonDialog(new CommonDialog(prompter, this)) {
    SetUpWindow();
    CreateControls();
    CreateMenu();
    ConnectCommands();
    FixWindowSize();
}

frmMain::~frmMain() = default;

void frmMain::SetUpWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Quarvel"));
    setWindowIcon(QuarvelIcon());
}

void frmMain::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Made first, so it lies beneath everything else; the panel covers its middle.
    Image1 = NamedChild<QLabel>("Image1", client, {0, 0, 240, 380});
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quarvel/banner.jpg")));

    Frame1 = NamedChild<QFrame>("Frame1", client, {0, 160, 241, 193});
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    SetColour(*Frame1, QPalette::Window, kPanelBlack);

    // The panel's controls are made in the order of keyboard focus, which is the order of
    // the focus chain: Check2, Check1, ProgressBar1, List1, Command1, Label1.
    Check2 = NamedChild<QCheckBox>("Check2", Frame1, {8, 152, 145, 17});
    Check2->setText(tr("Export Texture Coords"));
    Check2->setChecked(true);
    PaintOnPanel(*Check2);

    Check1 = NamedChild<QCheckBox>("Check1", Frame1, {8, 168, 129, 17});
    Check1->setText(tr("Export Normals"));
    Check1->setChecked(true);
    PaintOnPanel(*Check1);

    ProgressBar1 = NamedChild<QProgressBar>("ProgressBar1", Frame1, {88, 128, 145, 17});
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    List1 = NamedChild<QListWidget>("List1", Frame1, {8, 16, 225, 108});
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSortingEnabled(false);
    SetColour(*List1, QPalette::Base, kListNavy);
    SetColour(*List1, QPalette::Text, kListWhite);

    Command1 = NamedChild<QPushButton>("Command1", Frame1, {8, 128, 73, 17});
    Command1->setText(tr("Convert!"));
    SetColour(*Command1, QPalette::Button, kButtonGrey);

    Label1 = NamedChild<QLabel>("Label1", Frame1, {8, 0, 105, 17});
    Label1->setText(tr("Material List"));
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
}

void frmMain::ConnectCommands() {
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::OpenTag);
    connect(Command1, &QPushButton::clicked, this, &frmMain::ConvertTag);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
}

void frmMain::FixWindowSize() {
    centralWidget()->setFixedSize(kClientWidth, kClientHeight);
    // The window is exactly the menu bar over the client area and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::OpenTag() {
    List1->clear();
    const std::optional<QString> path = dlgCommonDialog->ShowOpen(
        tr("Open BSP Tag"), QStringLiteral("Structure BSP Tags (*.scenario_structure_bsp)"));
    if (!path) return;

    ListNames names(*List1);
    try {
        LoadedTag tag = LoadTag(FileSystemPath(*path), names);
        opened_.emplace(OpenedTag{std::move(tag), *path});
    } catch (const std::exception& error) {
        // The tag loaded before stays loaded, as after a cancelled prompt.
        List1->clear();
        messages_.ShowWarning(FailureWarning(tr("Cannot open the tag."), *path, error));
    }
}

void frmMain::ConvertTag() {
    if (!opened_ || opened_->tag.set.lightmapCount == 0) {
        messages_.ShowWarning(
            Warning{tr("Open a structure BSP tag with at least one lightmap first."), {}, {}});
        return;
    }

    BarProgress progress(*ProgressBar1);
    ObjText obj;
    try {
        obj = buildMesh_(opened_->tag.image, opened_->tag.set, progress);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning(tr("Cannot convert the tag."), opened_->path, error));
        return;
    }

    const std::optional<QString> name =
        dlgCommonDialog->ShowSave(tr("Save Mesh"), QStringLiteral("Wavefront Object (*.obj*)"));
    if (!name) return;

    std::optional<std::string> written;
    try {
        written = SaveObjFile(FileSystemPath(*name), obj.text);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning(tr("Cannot save the mesh."), *name, error));
        return;
    }
    if (written && obj.linesLeftOut > 0) {
        messages_.ShowWarning(
            Warning{tr("The mesh was saved without some of its lines."), DisplayPath(*written),
                    QString::fromStdString(LinesLeftOutText(obj, opened_->tag.image))});
    }
}

}  // namespace quarvel
