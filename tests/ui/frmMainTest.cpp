// The window driven as a user drives it, with its prompts and warnings answered by a script.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <memory>
#include <new>
#include <stdexcept>

#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "readers/Errors.h"
#include "ui/Application.h"
#include "ui/CommonDialog.h"
#include "ui/UiTestSupport.h"
#include "ui/frmMain.h"

namespace quarvel {
namespace {

using testing::PromptKind;
using PaletteColours = QList<QPair<int, QColor>>;  // palette role, colour

class IgnoredNames final : public NameSink {
public:
    void AddName(const std::string&) override {}
};

fixture::Tag TagWithLightmaps(int count) {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(static_cast<std::size_t>(count), tag.lightmaps[0]);
    return tag;
}

// A material that claims more vertices than the file holds: its last lines read past the end.
fixture::Tag TagThatEndsEarly() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].vertexCount = 40;
    tag.lightmaps[0].materials[0].lightmapVertexCount = 40;
    return tag;
}

// Loads, but claims so many vertices that its text would be larger than the builder allows.
fixture::Tag TagOverTheTextBudget() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    const fixture::Material sample = tag.lightmaps[0].materials[0];
    tag.lightmaps[0].materials.assign(9, sample);
    for (fixture::Material& material : tag.lightmaps[0].materials) {
        material.vertexCount = 30'000'000;
        material.lightmapVertexCount = 30'000'000;
    }
    return tag;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(cannot read " + path.toUtf8() + ")";
    return file.readAll();
}

// The text the core makes of the tag file, for comparison with what the window wrote.
ObjText CoreText(const QString& tagPath) {
    IgnoredNames names;
    const LoadedTag tag = LoadTag(QFile::encodeName(tagPath).toStdString(), names);
    NoProgress progress;
    return BuildObjText(tag.image, tag.set, progress);
}

// Lowers the largest size a file of this process may grow to; writes past it fail with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A window with scripted prompts, shown offscreen.
struct Harness {
    explicit Harness(MeshBuilder buildMesh = DefaultMeshBuilder())
        : window(prompter, messages, std::move(buildMesh)) {
        // The offscreen platform has no window system to hand the fixed size to, and says so.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        }
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("window not exposed");
    }

    template <typename Control>
    Control& Get(const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (!control) throw std::logic_error(std::string("no control named ") + name);
        return *control;
    }
    QListWidget& List() { return Get<QListWidget>("List1"); }
    QProgressBar& Bar() { return Get<QProgressBar>("ProgressBar1"); }

    QStringList Names() {
        QStringList names;
        for (int row = 0; row < List().count(); ++row) names << List().item(row)->text();
        return names;
    }

    void Open(std::optional<QString> answer) {
        prompter.answers.push_back(std::move(answer));
        Get<QAction>("mnuFileOpen").trigger();
    }
    void Convert(std::optional<QString> answer) {
        prompter.answers.push_back(std::move(answer));
        ClickConvert();
    }
    void ClickConvert() { QTest::mouseClick(&Get<QPushButton>("Command1"), Qt::LeftButton); }

    testing::ScriptedPrompter prompter;
    testing::RecordedWarnings messages;
    frmMain window;
};

}  // namespace

class frmMainTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startState();
    void controlsFollowTheDesign_data();
    void controlsFollowTheDesign();
    void windowIsFixedWithCloseBoxOnly();
    void focusFollowsTheDesignOrder();
    void renderingShowsBannerAroundBlackPanel();

    void openListsNamesInLoaderOrder();
    void cancelledOpenEmptiesListAndKeepsEarlierTag();
    void cancelledSaveWritesNothing();
    void progressFollowsLightmaps_data();
    void progressFollowsLightmaps();
    void saveProposesTagPathAndReplacesFileBesideIt();
    void nameChosenInSaveIsOfferedByNextOpen();
    void checkBoxesChangeNoByte_data();
    void checkBoxesChangeNoByte();
    void selectingAnItemDoesNothing();
    void exitAndCloseEndWithoutQuestion_data();
    void exitAndCloseEndWithoutQuestion();

    void failedOpenNamesFileAndKeepsEarlierTag_data();
    void failedOpenNamesFileAndKeepsEarlierTag();
    void convertWithNothingToConvertWarns_data();
    void convertWithNothingToConvertWarns();
    void failedSaveNamesPathAndReason_data();
    void failedSaveNamesPathAndReason();
    void linesLeftOutAreReportedAfterWriting();
    void failedBuildWarnsWithoutPrompt_data();
    void failedBuildWarnsWithoutPrompt();

private:
    QString InDir(const QString& name) const { return dir_->filePath(name); }
    QString WriteTag(const QString& name, const fixture::Tag& tag) const {
        const QString path = InDir(name);
        fixture::WriteFile(QFile::encodeName(path).toStdString(), fixture::BuildTagBytes(tag));
        return path;
    }
    QStringList DirEntries() const {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

void frmMainTest::initTestCase() {
    SetUpApplication(*qApp);
}

void frmMainTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void frmMainTest::startState() {
    Harness ui;
    QCOMPARE(ui.List().count(), 0);
    QCOMPARE(ui.List().selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!ui.List().isSortingEnabled());
    QVERIFY(ui.Get<QCheckBox>("Check1").isChecked());
    QVERIFY(ui.Get<QCheckBox>("Check2").isChecked());
    QVERIFY(ui.Get<QPushButton>("Command1").isEnabled());
    QCOMPARE(ui.Bar().minimum(), 0);
    QCOMPARE(ui.Bar().maximum(), 100);
    QCOMPARE(ui.Bar().value(), 0);
    QCOMPARE(ui.Get<CommonDialog>("dlgCommonDialog").FileName(), QString());

    QCOMPARE(ui.window.windowTitle(), QStringLiteral("Quarvel"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Quarvel"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.00"));
    const QList<QSize> iconSizes = ui.window.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(32, 32)) && iconSizes.contains(QSize(16, 16)));
    QCOMPARE(ui.Get<QLabel>("Image1").pixmap().size(), QSize(240, 380));

    // One menu title with two items, access letters and no shortcut keys.
    const QList<QAction*> titles = ui.window.menuBar()->actions();
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles[0]->menu(), &ui.Get<QMenu>("mnuFile"));
    QCOMPARE(titles[0]->text(), QStringLiteral("&File"));
    const QList<QAction*> items = ui.Get<QMenu>("mnuFile").actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], &ui.Get<QAction>("mnuFileOpen"));
    QCOMPARE(items[0]->text(), QStringLiteral("&Open..."));
    QCOMPARE(items[1], &ui.Get<QAction>("mnuFileExit"));
    QCOMPARE(items[1]->text(), QStringLiteral("E&xit"));
    for (const QAction* item : items) QVERIFY(item->shortcut().isEmpty());
}

void frmMainTest::controlsFollowTheDesign_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");  // empty: the client area below the menu bar
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PaletteColours>("colours");

    const QColor black(0, 0, 0), lightBlue(128, 128, 255);
    const PaletteColours onPanel = {{QPalette::Window, black}, {QPalette::WindowText, lightBlue}};
    QTest::newRow("Image1") << "QLabel"
                            << "" << QRect(0, 0, 240, 380) << "" << PaletteColours{};
    QTest::newRow("Frame1") << "QFrame"
                            << "" << QRect(0, 160, 241, 193) << ""
                            << PaletteColours{{QPalette::Window, black}};
    QTest::newRow("Label1") << "QLabel"
                            << "Frame1" << QRect(8, 0, 105, 17) << "Material List" << onPanel;
    QTest::newRow("List1") << "QListWidget"
                           << "Frame1" << QRect(8, 16, 225, 108) << ""
                           << PaletteColours{{QPalette::Base, QColor(0, 0, 128)},
                                             {QPalette::Text, QColor(255, 255, 255)}};
    QTest::newRow("Command1") << "QPushButton"
                              << "Frame1" << QRect(8, 128, 73, 17) << "Convert!"
                              << PaletteColours{{QPalette::Button, QColor(192, 192, 192)}};
    QTest::newRow("ProgressBar1") << "QProgressBar"
                                  << "Frame1" << QRect(88, 128, 145, 17) << "" << PaletteColours{};
    QTest::newRow("Check2") << "QCheckBox"
                            << "Frame1" << QRect(8, 152, 145, 17) << "Export Texture Coords"
                            << onPanel;
    QTest::newRow("Check1") << "QCheckBox"
                            << "Frame1" << QRect(8, 168, 129, 17) << "Export Normals" << onPanel;
}

void frmMainTest::controlsFollowTheDesign() {
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(PaletteColours, colours);

    Harness ui;
    QWidget& control = ui.Get<QWidget>(QTest::currentDataTag());
    QCOMPARE(control.metaObject()->className(), kind);
    const QWidget* expectedParent =
        parent.isEmpty() ? ui.window.centralWidget() : &ui.Get<QWidget>(qPrintable(parent));
    QCOMPARE(control.parentWidget(), expectedParent);
    QCOMPARE(control.geometry(), geometry);
    QVERIFY(control.isVisible());
    if (!text.isEmpty()) QCOMPARE(control.property("text").toString(), text);
    for (const auto& [role, colour] : colours) {
        QCOMPARE(control.palette().color(static_cast<QPalette::ColorRole>(role)), colour);
        if (role == QPalette::Window) QVERIFY(control.autoFillBackground());
    }
    if (auto* frame = qobject_cast<QFrame*>(&control); frame && kind == "QFrame") {
        QCOMPARE(frame->frameShape(), QFrame::NoFrame);
    }
}

void frmMainTest::windowIsFixedWithCloseBoxOnly() {
    Harness ui;
    const QWidget& client = *ui.window.centralWidget();
    QCOMPARE(client.size(), QSize(239, 377));
    QCOMPARE(client.y(), ui.window.menuBar()->geometry().bottom() + 1);
    QCOMPARE(ui.window.height(), ui.window.menuBar()->height() + 377);

    const QSize size = ui.window.size();
    QCOMPARE(ui.window.minimumSize(), size);
    QCOMPARE(ui.window.maximumSize(), size);
    ui.window.resize(400, 600);
    QCOMPARE(ui.window.size(), size);
    ui.window.showMaximized();
    QCOMPARE(ui.window.size(), size);

    const Qt::WindowFlags flags = ui.window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
}

void frmMainTest::focusFollowsTheDesignOrder() {
    Harness ui;
    QApplication::setActiveWindow(&ui.window);
    QVERIFY(QTest::qWaitForWindowActive(&ui.window));
    QCOMPARE(QApplication::focusWidget(), &ui.Get<QWidget>("Check2"));

    const QStringList design = {"Frame1", "Check2",   "Check1", "ProgressBar1",
                                "List1",  "Command1", "Label1"};
    QStringList chain;
    for (QWidget* w = ui.window.nextInFocusChain(); w != &ui.window; w = w->nextInFocusChain()) {
        if (design.contains(w->objectName())) chain << w->objectName();
    }
    QCOMPARE(chain, design);

    // Tab walks the controls that take focus in that order, and round again; the panel, the
    // progress bar and the label take none.
    QStringList visited;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"Check1", "List1", "Command1", "Check2"}));
    for (const char* name : {"Frame1", "ProgressBar1", "Label1"}) {
        QCOMPARE(ui.Get<QWidget>(name).focusPolicy(), Qt::NoFocus);
    }
}

// The design's layers as the user sees them: the banner above and below the panel, the panel
// black around its controls, and the list navy.
void frmMainTest::renderingShowsBannerAroundBlackPanel() {
    Harness ui;
    const QImage shown = ui.window.centralWidget()->grab().toImage();
    const QImage banner(QStringLiteral(":/quarvel/banner.jpg"));
    QCOMPARE(banner.size(), QSize(240, 380));
    QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(239, 377));

    const auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
               qAbs(a.blue() - b.blue()) <= 2;
    };
    const auto at = [&shown](int x, int y) {
        return shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio());
    };
    const QColor black(0, 0, 0);
    for (const QPoint p : {QPoint(20, 20), QPoint(120, 80), QPoint(200, 150),  // above the panel
                           QPoint(5, 370), QPoint(120, 365), QPoint(230, 356)}) {  // below it
        QVERIFY2(!near(banner.pixelColor(p), black), "the banner is black where it is sampled");
        QVERIFY2(near(at(p.x(), p.y()), banner.pixelColor(p)),
                 qPrintable(QStringLiteral("banner not seen at %1,%2").arg(p.x()).arg(p.y())));
    }
    // The panel's own black, and the black behind the label and the check boxes: points
    // right of their texts but inside the controls.
    for (const QPoint p : {QPoint(3, 161), QPoint(236, 200), QPoint(84, 296), QPoint(200, 350),
                           QPoint(236, 340), QPoint(110, 161), QPoint(150, 314),
                           QPoint(134, 330), QPoint(9, 313), QPoint(9, 343)}) {
        QVERIFY2(near(at(p.x(), p.y()), black),
                 qPrintable(QStringLiteral("panel not black at %1,%2").arg(p.x()).arg(p.y())));
    }
    QVERIFY(near(at(120, 270), QColor(0, 0, 128)));
}

void frmMainTest::openListsNamesInLoaderOrder() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);

    QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    const testing::AskedPrompt& prompt = ui.prompter.asked[0];
    QCOMPARE(prompt.kind, PromptKind::Open);
    QCOMPARE(prompt.title, QStringLiteral("Open BSP Tag"));
    QCOMPARE(prompt.filter, QStringLiteral("Structure BSP Tags (*.scenario_structure_bsp)"));
    QCOMPARE(prompt.initialName, QString());
    QVERIFY(ui.messages.warnings.empty());
    QCOMPARE(ui.Bar().value(), 0);
}

void frmMainTest::cancelledOpenEmptiesListAndKeepsEarlierTag() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);
    QCOMPARE(ui.List().count(), 4);

    int itemsWhilePromptShown = -1;
    ui.prompter.whileShown = [&] { itemsWhilePromptShown = ui.List().count(); };
    ui.Open(std::nullopt);
    ui.prompter.whileShown = nullptr;
    QCOMPARE(itemsWhilePromptShown, 0);
    QCOMPARE(ui.List().count(), 0);

    ui.Convert(InDir("mesh"));
    QCOMPARE(Contents(InDir("mesh.obj")), QByteArray::fromStdString(CoreText(tag).text));
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::cancelledSaveWritesNothing() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);
    ui.Convert(std::nullopt);

    QCOMPARE(ui.prompter.asked.size(), std::size_t{2});
    const testing::AskedPrompt& prompt = ui.prompter.asked[1];
    QCOMPARE(prompt.kind, PromptKind::Save);
    QCOMPARE(prompt.title, QStringLiteral("Save Mesh"));
    QCOMPARE(prompt.filter, QStringLiteral("Wavefront Object (*.obj*)"));
    QCOMPARE(prompt.initialName, tag);
    QCOMPARE(DirEntries(), QStringList{"hall.scenario_structure_bsp"});
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::progressFollowsLightmaps_data() {
    QTest::addColumn<int>("convertedBefore");  // lightmaps of a tag converted first, 0 for none
    QTest::addColumn<int>("lightmaps");
    QTest::newRow("one lightmap") << 0 << 1;
    QTest::newRow("three lightmaps") << 0 << 3;
    QTest::newRow("two lightmaps after a tag of five") << 5 << 2;
}

void frmMainTest::progressFollowsLightmaps() {
    QFETCH(int, convertedBefore);
    QFETCH(int, lightmaps);
    Harness ui;
    if (convertedBefore > 0) {
        ui.Open(WriteTag("before.scenario_structure_bsp", TagWithLightmaps(convertedBefore)));
        ui.Convert(std::nullopt);
        QCOMPARE(ui.Bar().value(), convertedBefore);
    }
    ui.Open(WriteTag("hall.scenario_structure_bsp", TagWithLightmaps(lightmaps)));

    // Each value as the bar takes it, with the maximum it had then.
    QList<QPair<int, int>> shown;
    connect(&ui.Bar(), &QProgressBar::valueChanged, this, [&](int value) {
        shown.append({value, ui.Bar().maximum()});
    });
    ui.Convert(std::nullopt);

    QList<QPair<int, int>> expected;
    for (int n = 1; n <= lightmaps; ++n) expected.append({n, lightmaps});
    QCOMPARE(shown, expected);
    QCOMPARE(ui.Bar().minimum(), 0);
    QCOMPARE(ui.Bar().maximum(), lightmaps);
    QCOMPARE(ui.Bar().value(), lightmaps);
}

void frmMainTest::saveProposesTagPathAndReplacesFileBesideIt() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    const QString besideTag = InDir("hall.scenario_structure_bsp.obj");
    fixture::WriteFile(QFile::encodeName(besideTag).toStdString(), {'o', 'l', 'd'});
    ui.Open(tag);

    ui.Convert(tag);  // accepts the proposed name
    QCOMPARE(ui.prompter.asked.back().initialName, tag);
    QCOMPARE(Contents(besideTag), QByteArray::fromStdString(CoreText(tag).text));
    QCOMPARE(DirEntries(),
             (QStringList{"hall.scenario_structure_bsp", "hall.scenario_structure_bsp.obj"}));
    QCOMPARE(ui.prompter.asked.size(), std::size_t{2});
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::nameChosenInSaveIsOfferedByNextOpen() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);
    ui.Convert(InDir("mesh"));
    QVERIFY(QFile::exists(InDir("mesh.obj")));

    ui.Open(std::nullopt);
    QCOMPARE(ui.prompter.asked.back().kind, PromptKind::Open);
    QCOMPARE(ui.prompter.asked.back().initialName, InDir("mesh"));
    QCOMPARE(ui.List().count(), 0);

    // The cancel neither loaded anything nor forgot the name.
    ui.Convert(std::nullopt);
    QCOMPARE(ui.prompter.asked.back().initialName, InDir("mesh"));
    QCOMPARE(ui.Bar().maximum(), 2);
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::checkBoxesChangeNoByte_data() {
    QTest::addColumn<bool>("clearNormals");
    QTest::addColumn<bool>("clearTextureCoords");
    QTest::newRow("normals cleared") << true << false;
    QTest::newRow("texture coords cleared") << false << true;
    QTest::newRow("both cleared") << true << true;
}

void frmMainTest::checkBoxesChangeNoByte() {
    QFETCH(bool, clearNormals);
    QFETCH(bool, clearTextureCoords);
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    ui.Convert(InDir("both checked"));

    if (clearNormals) QTest::mouseClick(&ui.Get<QCheckBox>("Check1"), Qt::LeftButton);
    if (clearTextureCoords) QTest::mouseClick(&ui.Get<QCheckBox>("Check2"), Qt::LeftButton);
    QCOMPARE(ui.Get<QCheckBox>("Check1").isChecked(), !clearNormals);
    QCOMPARE(ui.Get<QCheckBox>("Check2").isChecked(), !clearTextureCoords);
    ui.Convert(InDir("cleared"));

    const QByteArray bothChecked = Contents(InDir("both checked.obj"));
    QVERIFY(bothChecked.contains("\r\nvn "));
    QVERIFY(bothChecked.contains("\r\nvt "));
    QCOMPARE(Contents(InDir("cleared.obj")), bothChecked);
}

void frmMainTest::selectingAnItemDoesNothing() {
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    const QStringList names = ui.Names();
    QListWidget& list = ui.List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(2)).center());
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(list.selectedItems().size(), 1);

    QCOMPARE(ui.Names(), names);
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
    QCOMPARE(ui.Bar().value(), 0);
    QCOMPARE(DirEntries(), QStringList{"hall.scenario_structure_bsp"});
}

void frmMainTest::exitAndCloseEndWithoutQuestion_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("close box") << false;
}

void frmMainTest::exitAndCloseEndWithoutQuestion() {
    QFETCH(bool, byMenu);
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    // The program's own event loop must end: closing its only window quits it.
    QTimer::singleShot(0, &ui.window, [&] {
        if (byMenu) {
            ui.Get<QAction>("mnuFileExit").trigger();
        } else {
            ui.window.windowHandle()->close();  // what the close box asks for
        }
    });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(!ui.window.isVisible());
    QCOMPARE(lastWindowClosed.count(), 1);
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
    QCOMPARE(DirEntries(), QStringList{"hall.scenario_structure_bsp"});
}

void frmMainTest::failedOpenNamesFileAndKeepsEarlierTag_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("missing file") << "missing.scenario_structure_bsp"
                                  << "No such file";
    QTest::newRow("folder") << "folder.scenario_structure_bsp"
                            << "directory";
    QTest::newRow("refused tag") << "short.scenario_structure_bsp"
                                 << "cut off by the end of the file";
}

void frmMainTest::failedOpenNamesFileAndKeepsEarlierTag() {
    QFETCH(QString, name);
    QFETCH(QString, reasonPart);
    QVERIFY(QDir(dir_->path()).mkdir("folder.scenario_structure_bsp"));
    fixture::WriteFile(QFile::encodeName(InDir("short.scenario_structure_bsp")).toStdString(),
                       std::vector<std::uint8_t>(325, 0));
    const QString failing = InDir(name);
    QString coreReason;
    try {
        CoreText(failing);
    } catch (const QuarvelError& error) {
        coreReason = QString::fromStdString(error.what());
    }
    QVERIFY(coreReason.contains(reasonPart));

    Harness ui;
    const QString earlier = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(earlier);
    ui.Open(failing);

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, QStringLiteral("Cannot open the tag."));
    QCOMPARE(warning.path, failing);
    QCOMPARE(warning.reason, coreReason);
    QCOMPARE(ui.List().count(), 0);

    ui.Convert(InDir("mesh"));
    QCOMPARE(ui.prompter.asked.back().initialName, failing);
    QCOMPARE(Contents(InDir("mesh.obj")), QByteArray::fromStdString(CoreText(earlier).text));
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
}

void frmMainTest::convertWithNothingToConvertWarns_data() {
    QTest::addColumn<bool>("openTagWithoutLightmaps");
    QTest::newRow("no tag loaded") << false;
    QTest::newRow("tag without lightmaps") << true;
}

void frmMainTest::convertWithNothingToConvertWarns() {
    QFETCH(bool, openTagWithoutLightmaps);
    Harness ui;
    if (openTagWithoutLightmaps) ui.Open(WriteTag("empty.scenario_structure_bsp", fixture::Tag{}));
    QVERIFY(ui.messages.warnings.empty());
    const std::size_t promptsBefore = ui.prompter.asked.size();

    ui.ClickConvert();
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    QCOMPARE(ui.messages.warnings[0].text,
             QStringLiteral("Open a structure BSP tag with at least one lightmap first."));
    QCOMPARE(ui.messages.warnings[0].path, QString());
    QCOMPARE(ui.prompter.asked.size(), promptsBefore);
    QCOMPARE(ui.Bar().maximum(), 100);
    QCOMPARE(ui.Bar().value(), 0);
}

void frmMainTest::failedSaveNamesPathAndReason_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<bool>("folderInTheWay");  // mesh.obj is a folder, else a file "old"
    QTest::addColumn<bool>("writeRefused");    // files may not grow past a few bytes
    QTest::newRow("missing folder") << "no folder/mesh"
                                    << "no folder/mesh.obj"
                                    << "No such file" << false << false;
    QTest::newRow("folder in the way") << "mesh"
                                       << "mesh.obj"
                                       << "Is a directory" << true << false;
    QTest::newRow("write refused over an existing file") << "mesh"
                                                         << "mesh.obj"
                                                         << "File too large" << false << true;
}

void frmMainTest::failedSaveNamesPathAndReason() {
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QFETCH(QString, reasonPart);
    QFETCH(bool, folderInTheWay);
    QFETCH(bool, writeRefused);
    if (folderInTheWay) {
        QVERIFY(QDir(dir_->path()).mkdir("mesh.obj"));
        fixture::WriteFile(QFile::encodeName(InDir("mesh.obj/kept")).toStdString(), {'k'});
    } else {
        fixture::WriteFile(QFile::encodeName(InDir("mesh.obj")).toStdString(), {'o', 'l', 'd'});
    }
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    const QStringList entriesBefore = DirEntries();
    ui.Open(tag);
    {
        // A write that fails half way, which even root cannot overrule.
        std::optional<FileSizeLimit> limit;
        if (writeRefused) limit.emplace(64);
        ui.Convert(InDir(chosen));
    }

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, QStringLiteral("Cannot save the mesh."));
    QCOMPARE(warning.path, InDir(target));
    QVERIFY2(warning.reason.contains(reasonPart), qPrintable(warning.reason));
    QCOMPARE(DirEntries(), entriesBefore);  // no file half written, nothing left behind
    if (folderInTheWay) {
        QCOMPARE(QDir(InDir("mesh.obj")).entryList(QDir::Files), QStringList{"kept"});
    } else {
        QCOMPARE(Contents(InDir("mesh.obj")), QByteArray("old"));
    }
}

void frmMainTest::linesLeftOutAreReportedAfterWriting() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", TagThatEndsEarly());
    const ObjText core = CoreText(tag);
    QVERIFY(core.linesLeftOut > 0);
    ui.Open(tag);
    ui.Convert(InDir("mesh"));

    QCOMPARE(Contents(InDir("mesh.obj")), QByteArray::fromStdString(core.text));
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, QStringLiteral("The mesh was saved without some of its lines."));
    QCOMPARE(warning.path, InDir("mesh.obj"));
    QVERIFY2(warning.reason.startsWith(QString::number(core.linesLeftOut) + " lines left out"),
             qPrintable(warning.reason));
}

void frmMainTest::failedBuildWarnsWithoutPrompt_data() {
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("over the text budget") << false;
    QTest::newRow("out of memory") << true;
}

void frmMainTest::failedBuildWarnsWithoutPrompt() {
    QFETCH(bool, outOfMemory);
    MeshBuilder build = DefaultMeshBuilder();
    if (outOfMemory) {
        build = [](const TagImage&, const LightmapSet&, ProgressSink& progress) -> ObjText {
            progress.SetMaximum(1);
            progress.SetValue(1);
            throw std::bad_alloc();
        };
    }
    const QString tag = outOfMemory
                            ? WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag())
                            : WriteTag("huge.scenario_structure_bsp", TagOverTheTextBudget());
    QString expectedReason = QStringLiteral("not enough memory");
    if (!outOfMemory) {
        try {
            CoreText(tag);
            QFAIL("the core converted a tag over its budget");
        } catch (const TagRefused& refused) {
            expectedReason = QString::fromStdString(refused.what());
        }
    }

    Harness ui(build);
    ui.Open(tag);
    QVERIFY(ui.messages.warnings.empty());
    ui.ClickConvert();

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, QStringLiteral("Cannot convert the tag."));
    QCOMPARE(warning.path, tag);
    QCOMPARE(warning.reason, expectedReason);
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QCOMPARE(DirEntries(), QStringList{QFileInfo(tag).fileName()});
}

}  // namespace quarvel

QTEST_MAIN(quarvel::frmMainTest)
#include "frmMainTest.moc"
