// The Qt window's own controls: how they look, where they are, how they take focus, and that
// each one hands its command to the window's commands. What the commands do is tested once,
// without a toolkit, in tests/frontend.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "design/Design.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "frontend/UvPageModel.h"
#include "loader/LoadedTag.h"
#include "ui/Application.h"
#include "ui/PagePicture.h"
#include "ui/PathText.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"
#include "ui/WindowHarness.h"
#include "ui/frmMain.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

using PaletteColours = QList<QPair<int, QColor>>;  // palette role, colour

using fixture::TagWithLightmaps;

// One lightmap that claims this many materials past the end of a file of about a kilobyte:
// every one of them loads, named "g_".
fixture::Tag TagOfManyNames(std::uint32_t names) {
    fixture::Tag tag;
    tag.lightmaps.push_back(fixture::Lightmap{{}, names});
    return tag;
}

QByteArray Contents(const QString& path) {
    return QByteArray::fromStdString(fixture::FileContents(FileSystemPath(path)));
}

std::vector<UvLayoutStats> CoreUvStats(const QString& tagPath) {
    NoNames names;
    const LoadedTag tag = LoadTag(FileSystemPath(tagPath), names);
    return CheckUvLayouts(tag.image, tag.set, kDefaultUvSize);
}

using testing::Harness;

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
    void textsFitTheirControls();

    void listShowsNamesInLoaderOrder();
    void listOfManyNamesReachesTheLast();
    void progressFollowsLightmaps_data();
    void progressFollowsLightmaps();
    void convertSavesWhatTheCoreMakes();
    void saveToAPipeNobodyReadsWarnsAtOnce();
    void checkBoxesChangeNoByte_data();
    void checkBoxesChangeNoByte();
    void selectingAnItemDoesNothing();
    void exitAndCloseEndWithoutQuestion_data();
    void exitAndCloseEndWithoutQuestion();

    void droppedLocalFileOpensAndOtherDropsAreIgnored_data();
    void droppedLocalFileOpensAndOtherDropsAreIgnored();
    void pathGivenToTheWindowOpensAsADrop();
    void uvLayoutWithoutTagSaysSo();
    void uvLayoutShowsThePagesOfTheLoadedTag();
    void uvLayoutAnswersThePointerTheWheelAndTheToggles();

private:
    QString InDir(const QString& name) const { return dir_->InDir(name); }
    QString WriteTag(const QString& name, const fixture::Tag& tag) const {
        return dir_->WriteTag(name, tag);
    }
    QStringList DirEntries() const {
        return QDir(dir_->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<testing::TagFolder> dir_;
};

void frmMainTest::initTestCase() {
    SetUpApplication(*qApp);
}

void frmMainTest::init() {
    dir_ = std::make_unique<testing::TagFolder>();
    QVERIFY(dir_->IsValid());
}

void frmMainTest::startState() {
    Harness ui;
    QCOMPARE(ui.Rows(), 0);
    QCOMPARE(ui.List().selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(ui.List().uniformItemSizes());
    QVERIFY(ui.Get<QCheckBox>("Check1").isChecked());
    QVERIFY(ui.Get<QCheckBox>("Check2").isChecked());
    QVERIFY(ui.Get<QPushButton>("Command1").isEnabled());
    QCOMPARE(ui.Bar().minimum(), 0);
    QCOMPARE(ui.Bar().maximum(), 100);
    QCOMPARE(ui.Bar().value(), 0);
    QCOMPARE(ui.window.Commands().Dialog().FileName(), std::string());
    QCOMPARE(ui.window.Commands().Loaded(), nullptr);

    QCOMPARE(ui.window.windowTitle(), QStringLiteral("Quarvel"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Quarvel"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.00"));
    const QList<QSize> iconSizes = ui.window.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(32, 32)) && iconSizes.contains(QSize(16, 16)));
    QCOMPARE(ui.Get<QLabel>("Image1").pixmap().size(), QSize(240, 380));

    // Two menu titles, File and View with two items each, and access letters.
    const QList<QAction*> titles = ui.window.menuBar()->actions();
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles[0]->menu(), &ui.Get<QMenu>("mnuFile"));
    QCOMPARE(titles[0]->text(), QStringLiteral("&File"));
    QCOMPARE(titles[1]->menu(), &ui.Get<QMenu>("mnuView"));
    QCOMPARE(titles[1]->text(), QStringLiteral("&View"));
    const QList<QAction*> viewItems = ui.Get<QMenu>("mnuView").actions();
    QCOMPARE(viewItems.size(), 2);
    QCOMPARE(viewItems[0], &ui.Get<QAction>("mnuViewUvLayout"));
    QCOMPARE(viewItems[0]->text(), QStringLiteral("&UV Layout..."));
    QVERIFY(viewItems[0]->shortcut().isEmpty());
    QCOMPARE(viewItems[1], &ui.Get<QAction>("mnuViewLevel3d"));
    QCOMPARE(viewItems[1]->text(), QStringLiteral("Level &3D..."));
    QVERIFY(viewItems[1]->shortcut().isEmpty());
    const QList<QAction*> items = ui.Get<QMenu>("mnuFile").actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], &ui.Get<QAction>("mnuFileOpen"));
    QCOMPARE(items[0]->text(), QStringLiteral("&Open..."));
    QCOMPARE(items[1], &ui.Get<QAction>("mnuFileExit"));
    QCOMPARE(items[1]->text(), QStringLiteral("E&xit"));
    // Open... takes the system's Open keys (Ctrl+O), which the menu shows; Exit takes none.
    QCOMPARE(items[0]->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(items[1]->shortcut().isEmpty());
}

// The rows come from the design table as a page reads it, its JSON text: the window is checked
// against what anything else that reads the table sees.
void frmMainTest::controlsFollowTheDesign_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");  // empty: the client area below the menu bar
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PaletteColours>("colours");

    QJsonParseError error{};
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray::fromStdString(design::DesignJson()), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject colours = json[QStringLiteral("colours")].toObject();
    const auto colour = [&colours](const char* name) {
        return QColor(colours[QLatin1String(name)].toString());
    };
    const PaletteColours onPanel = {{QPalette::Window, colour("panelBlack")},
                                    {QPalette::WindowText, colour("lightBlue")}};
    const QHash<QString, QPair<QString, PaletteColours>> kinds = {
        {"Image1", {"QLabel", {}}},
        {"Frame1", {"QFrame", {{QPalette::Window, colour("panelBlack")}}}},
        {"Label1", {"QLabel", onPanel}},
        {"List1",
         {"QListView",
          {{QPalette::Base, colour("listNavy")}, {QPalette::Text, colour("listWhite")}}}},
        {"Command1", {"QPushButton", {{QPalette::Button, colour("buttonGrey")}}}},
        {"ProgressBar1", {"QProgressBar", {}}},
        {"Check2", {"QCheckBox", onPanel}},
        {"Check1", {"QCheckBox", onPanel}},
    };
    const QJsonArray controls = json[QStringLiteral("controls")].toArray();
    QCOMPARE(controls.size(), kinds.size());
    for (const QJsonValue& value : controls) {
        const QJsonObject control = value.toObject();
        const QString name = control[QStringLiteral("name")].toString();
        QVERIFY2(kinds.contains(name), qPrintable(name));
        QTest::newRow(qPrintable(name))
            << kinds[name].first << control[QStringLiteral("parent")].toString()
            << QRect(control[QStringLiteral("left")].toInt(),
                     control[QStringLiteral("top")].toInt(),
                     control[QStringLiteral("width")].toInt(),
                     control[QStringLiteral("height")].toInt())
            << control[QStringLiteral("text")].toString() << kinds[name].second;
    }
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
    QCOMPARE(client.size(), QSize(design::kClientWidth, design::kClientHeight));
    QCOMPARE(client.y(), ui.window.menuBar()->geometry().bottom() + 1);
    QCOMPARE(ui.window.height(), ui.window.menuBar()->height() + design::kClientHeight);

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
    QCOMPARE(shown.size() / shown.devicePixelRatio(),
             QSize(design::kClientWidth, design::kClientHeight));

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
    for (const QPoint p :
         {QPoint(3, 161), QPoint(236, 200), QPoint(84, 296), QPoint(200, 350), QPoint(236, 340),
          QPoint(110, 161), QPoint(150, 314), QPoint(134, 330), QPoint(9, 313), QPoint(9, 343)}) {
        QVERIFY2(near(at(p.x(), p.y()), black),
                 qPrintable(QStringLiteral("panel not black at %1,%2").arg(p.x()).arg(p.y())));
    }
    const design::Rgb navy = design::kListNavy;
    QVERIFY(near(at(120, 270), QColor(navy.red, navy.green, navy.blue)));
}

// Every label and check box shows its whole text in its designed size: the text's advance,
// with a check box's indicator and the gap after it, within the control's width, and the line
// within its height.
void frmMainTest::textsFitTheirControls() {
    Harness ui;
    for (const char* name : {"Label1", "Check1", "Check2"}) {
        const QWidget& control = ui.Get<QWidget>(name);
        const QFontMetrics metrics = control.fontMetrics();
        int needed = metrics.horizontalAdvance(control.property("text").toString());
        if (qobject_cast<const QCheckBox*>(&control)) {
            needed +=
                control.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &control) +
                control.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &control);
        }
        QVERIFY2(needed <= control.width(), qPrintable(QStringLiteral("%1 needs %2 px of its %3")
                                                           .arg(name)
                                                           .arg(needed)
                                                           .arg(control.width())));
        QVERIFY2(metrics.height() <= control.height(), name);
    }
    const QPushButton& convert = ui.Get<QPushButton>("Command1");
    QVERIFY(convert.fontMetrics().horizontalAdvance(convert.text()) < convert.width());
    // A size of the design's range, the same in both windows: the points it has at 96 DPI,
    // which a font DPI of its own (QT_FONT_DPI=144 without scaling) makes fewer.
    const double points = ui.window.font().pointSizeF() * ui.window.logicalDpiY() / 96;
    QVERIFY(points >= design::kFontRange.smallestPoints &&
            points <= design::kFontRange.largestPoints);
}

void frmMainTest::listShowsNamesInLoaderOrder() {
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));

    // Drawn in the list: the rows one above the other in that order, white on navy.
    QListView& list = ui.List();
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(list.visualRect(list.model()->index(row, 0)).top(),
                 list.visualRect(list.model()->index(row - 1, 0)).bottom() + 1);
    }
    const QImage shown = list.viewport()->grab().toImage();
    const QRect firstRow = list.visualRect(list.model()->index(0, 0));
    bool white = false;
    for (int x = firstRow.left(); x <= firstRow.right() && !white; ++x) {
        for (int y = firstRow.top(); y <= firstRow.bottom() && !white; ++y) {
            const QColor c = shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio());
            white = c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    QVERIFY2(white, "no white text in the first row");
    QVERIFY(ui.messages.warnings.empty());
}

// The list reads its rows from the table as it shows them: scrolled to the end it shows the
// last of 300,000 names.
void frmMainTest::listOfManyNamesReachesTheLast() {
    Harness ui;
    ui.Open(WriteTag("many.scenario_structure_bsp", TagOfManyNames(300'000)));
    QCOMPARE(ui.Rows(), 300'000);
    QListView& list = ui.List();
    QApplication::processEvents();  // the view lays its rows out when it next gets to it
    list.scrollToBottom();
    QApplication::processEvents();
    const QRect lastRow = list.visualRect(list.model()->index(299'999, 0));
    QVERIFY(list.viewport()->rect().contains(lastRow));
    const QModelIndex bottom = list.indexAt(lastRow.center());
    QCOMPARE(bottom.row(), 299'999);
    QCOMPARE(bottom.data().toString(), QStringLiteral("299999_"));
    QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("0_"));

    ui.Open(std::nullopt);  // the prompt empties the list before it is shown
    QCOMPARE(ui.Rows(), 0);
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::convertSavesWhatTheCoreMakes() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);
    ui.Convert(InDir("mesh"));

    NoNames names;
    const LoadedTag loaded = LoadTag(FileSystemPath(tag), names);
    NoProgress progress;
    QCOMPARE(Contents(InDir("mesh.obj")),
             QByteArray::fromStdString(BuildObjText(loaded.image, loaded.set, progress).text));
    QCOMPARE(ui.prompter.asked.back().initialName, FileSystemPath(tag));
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

    // The first value and the full one, and between them rising values at the bar's pace.
    QVERIFY(shown.size() >= (lightmaps > 1 ? 2 : 1));
    QCOMPARE(shown.front(), (QPair<int, int>{1, lightmaps}));
    QCOMPARE(shown.back(), (QPair<int, int>{lightmaps, lightmaps}));
    for (qsizetype at = 1; at < shown.size(); ++at) {
        QVERIFY(shown[at - 1].first < shown[at].first);
        QCOMPARE(shown[at].second, lightmaps);
    }
    QCOMPARE(ui.Bar().minimum(), 0);
    QCOMPARE(ui.Bar().maximum(), lightmaps);
    QCOMPARE(ui.Bar().value(), lightmaps);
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
    QListView& list = ui.List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(2, 0)).center());
    QCOMPARE(list.currentIndex().row(), 2);
    QCOMPARE(list.selectionModel()->selectedIndexes().size(), 1);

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

// Saving onto a named pipe without a reader neither blocks the window nor writes anything:
// the warning names the pipe, and the window goes on working.
void frmMainTest::saveToAPipeNobodyReadsWarnsAtOnce() {
    const QString pipe = InDir("mesh.obj");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);

    // Should the save wait for a reader, this becomes one after a minute, so that the test
    // fails instead of hanging.
    std::atomic<bool> returned = false;
    std::atomic<bool> rescued = false;
    std::thread watchdog([&] {
        for (int tenth = 0; tenth < 600 && !returned; ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (returned) return;
        rescued = true;
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        char buffer[65536];
        while (!returned) {
            if (::read(reader, buffer, sizeof buffer) <= 0) std::this_thread::yield();
        }
        ::close(reader);
    });
    ui.Convert(InDir("mesh"));
    returned = true;
    watchdog.join();
    QVERIFY2(!rescued, "the save waited for a reader of the pipe");

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, std::string("Cannot save the mesh."));
    QCOMPARE(DisplayPath(warning.path), pipe);
    QVERIFY2(QString::fromStdString(warning.reason).contains(QStringLiteral("reading")),
             warning.reason.c_str());

    // Still responsive: a queued event runs, and the next save to a file works.
    bool ran = false;
    QTimer::singleShot(0, &ui.window, [&] { ran = true; });
    QTRY_VERIFY(ran);
    ui.Convert(InDir("mesh2"));
    QVERIFY(QFile::exists(InDir("mesh2.obj")));
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
}

void frmMainTest::droppedLocalFileOpensAndOtherDropsAreIgnored_data() {
    QTest::addColumn<QString>("carried");  // "tag", "two tags", "web address" or "text"
    QTest::addColumn<bool>("opens");
    QTest::newRow("the tag as a local file") << "tag" << true;
    QTest::newRow("two tags") << "two tags" << false;
    QTest::newRow("a web address") << "web address" << false;
    QTest::newRow("the path as text") << "text" << false;
}

void frmMainTest::droppedLocalFileOpensAndOtherDropsAreIgnored() {
    QFETCH(QString, carried);
    QFETCH(bool, opens);
    Harness ui;
    const QString earlier = WriteTag("small.scenario_structure_bsp", fixture::SmallTriangleTag());
    const QString dropped = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(earlier);
    const QStringList earlierNames = ui.Names();

    QMimeData data;
    if (carried == "tag") data.setUrls({QUrl::fromLocalFile(dropped)});
    if (carried == "two tags") {
        data.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(earlier)});
    }
    if (carried == "web address") {
        data.setUrls({QUrl(QStringLiteral("https://example.invalid/hall.scenario_structure_bsp"))});
    }
    if (carried == "text") data.setText(dropped);

    const QPoint onList = ui.List().mapTo(&ui.window, ui.List().rect().center());
    QDragEnterEvent enter(onList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.window, &enter);
    QCOMPARE(enter.isAccepted(), opens);
    QDropEvent drop(onList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.window, &drop);
    QCOMPARE(drop.isAccepted(), opens);

    const QString loaded = opens ? dropped : earlier;
    QCOMPARE(ui.window.Commands().LoadedPath(), FileSystemPath(loaded));
    QCOMPARE(ui.window.Commands().Dialog().FileName(), FileSystemPath(loaded));
    if (opens) {
        QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    } else {
        QCOMPARE(ui.Names(), earlierNames);
    }
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::pathGivenToTheWindowOpensAsADrop() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.window.OpenArguments({"quarvel", FileSystemPath(tag)});
    QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    QCOMPARE(ui.window.Commands().Dialog().FileName(), FileSystemPath(tag));
    QVERIFY(ui.prompter.asked.empty());

    // A path that names nothing gets the open's own message, and the list stays empty.
    ui.window.OpenArguments({"quarvel", FileSystemPath(InDir("missing.scenario_structure_bsp"))});
    QVERIFY(ui.Names().isEmpty());
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    QCOMPARE(ui.messages.warnings[0].text, std::string("Cannot open the tag."));
}

void frmMainTest::uvLayoutWithoutTagSaysSo() {
    Harness ui;
    const QSize size = ui.window.size();
    ui.Get<QAction>("mnuViewUvLayout").trigger();

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(ui.messages.warnings[0].text)
                .startsWith(QStringLiteral("Open a structure BSP tag first")));
    const auto* uv = ui.window.findChild<UvLayoutWindow*>();
    QVERIFY(!uv || !uv->isVisible());
    QCOMPARE(ui.window.size(), size);
}

// A window of its own with a page per lightmap, each with the core's figures, following the
// tag the main window opens next; the main window keeps its designed size.
void frmMainTest::uvLayoutShowsThePagesOfTheLoadedTag() {
    Harness ui;
    const QSize size = ui.window.size();
    const QString hall = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(hall);
    ui.Get<QAction>("mnuViewUvLayout").trigger();
    QVERIFY(ui.messages.warnings.empty());

    auto& uv = ui.Get<UvLayoutWindow>("UvLayoutWindow");
    QVERIFY(uv.isVisible());
    QVERIFY(uv.isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(&uv));
    QCOMPARE(ui.window.size(), size);
    const auto expectPages = [&](const QString& tag) {
        auto& selector = ui.Get<QSpinBox>("spnLightmap");
        auto& picture = ui.Get<PagePicture>("picPage");
        auto& figures = ui.Get<QLabel>("lblFigures");
        const std::vector<UvLayoutStats> stats = CoreUvStats(tag);
        QCOMPARE(selector.minimum(), 0);
        QCOMPARE(selector.maximum() + 1, static_cast<int>(stats.size()));
        for (int n = 0; n <= selector.maximum(); ++n) {
            selector.setValue(n);
            QCOMPARE(selector.text(), QStringLiteral("Lightmap_%1").arg(n));
            QCOMPARE(picture.Picture().size(), QSize(kDefaultUvSize, kDefaultUvSize));
            const UvLayoutStats& page = stats[static_cast<std::size_t>(n)];
            QCOMPARE(figures.text(), QString::fromStdString(UvFiguresText(page)));
            QVERIFY2(
                figures.text().startsWith(QStringLiteral("Materials: %1\n").arg(page.materials)),
                qPrintable(figures.text()));
        }
    };
    expectPages(hall);

    // Scaled to fit: the square picture as large as its place allows.
    const auto& picture = ui.Get<PagePicture>("picPage");
    const QRect shown = picture.PictureRect();
    QCOMPARE(shown.width(), shown.height());
    QCOMPARE(shown.width(), std::min(picture.width(), picture.height()));

    const QString three = WriteTag("three.scenario_structure_bsp", TagWithLightmaps(3));
    ui.Open(three);
    QVERIFY(uv.isVisible());
    expectPages(three);
    QCOMPARE(uv.windowTitle(), QStringLiteral("UV Layout - three.scenario_structure_bsp"));

    // Closed, it does not follow; opened again, it shows the tag loaded then.
    uv.close();
    const QString five = WriteTag("five.scenario_structure_bsp", TagWithLightmaps(5));
    ui.Open(five);
    ui.Get<QAction>("mnuViewUvLayout").trigger();
    QVERIFY(ui.Get<UvLayoutWindow>("UvLayoutWindow").isVisible());
    expectPages(five);
    QVERIFY(ui.messages.warnings.empty());
}

// The UV window's gestures reach the shared pages: what lies under the pointer, the wheel's
// zoom, the layers' toggles and "Copy figures".
void frmMainTest::uvLayoutAnswersThePointerTheWheelAndTheToggles() {
    Harness ui;
    const QString tag = WriteTag("small.scenario_structure_bsp", fixture::SmallTriangleTag());
    ui.Open(tag);
    ui.Get<QAction>("mnuViewUvLayout").trigger();
    auto& uv = ui.Get<UvLayoutWindow>("UvLayoutWindow");
    QVERIFY(QTest::qWaitForWindowExposed(&uv));
    auto& picture = ui.Get<PagePicture>("picPage");
    auto& pointer = ui.Get<QLabel>("lblPointer");
    const QRect square = picture.PictureRect();
    // The triangle lies along the top of the page, as the OBJ's texture coordinates have it.
    const auto at = [&square](double across, double down) {
        return QPoint(square.left() + static_cast<int>(across * square.width()),
                      square.top() + static_cast<int>(down * square.height()));
    };
    const auto move = [&picture](QPoint to) {
        QMouseEvent event(QEvent::MouseMove, to, picture.mapToGlobal(to), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &event);
    };
    move(at(0.3, 0.1));
    QCOMPARE(pointer.text(), QStringLiteral("0_stone_floor (chart 0)"));
    move(at(0.9, 0.9));
    QCOMPARE(pointer.text(), QString());

    QWheelEvent wheel(at(0.5, 0.5), picture.mapToGlobal(at(0.5, 0.5)), {}, {0, 240}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picture, &wheel);
    QCOMPARE(ui.window.Commands().UvPages().Zoom(), 1.25 * 1.25);

    auto& density = ui.Get<QCheckBox>("chkDensity");
    auto& fill = ui.Get<QCheckBox>("chkFill");
    fill.setChecked(false);
    density.setChecked(true);
    QVERIFY(fill.isChecked());  // the heat map takes the fill's place
    QVERIFY(ui.window.Commands().UvPages().Shows(UvLayer::density));

    ui.Get<QPushButton>("cmdCopyFigures").click();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(
        copied.startsWith(QStringLiteral("UV Layout - small.scenario_structure_bsp\nLightmap_0\n"
                                         "Materials: 1\n")),
        qPrintable(copied));
}

}  // namespace quarvel

QTEST_MAIN(quarvel::frmMainTest)
#include "frmMainTest.moc"
