// The Qt window's own controls: how they look, where they are, how they take focus, and that
// each one hands its command to the window's commands. What the commands do is tested once,
// without a toolkit, in tests/frontend.

#include "ui/frmMainTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "design/Design.h"
#include "ui/Application.h"
#include "ui/frmMain.h"

namespace quarvel {

using PaletteColours = QList<QPair<int, QColor>>;  // palette role, colour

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

}  // namespace quarvel

QTEST_MAIN(quarvel::frmMainTest)
