// What reaches the Qt window from outside its controls: dropped files, a path given at start,
// and the UV window opened from its View menu.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "ui/PagePicture.h"
#include "ui/UvLayoutWindow.h"
#include "ui/frmMainTest.h"

namespace quarvel {

// The row's text picks the payload that the test builds, and "opens" says what must come of it.
// The "text" row carries the same path as the "tag" row, so the two differ only in form: a path
// must come as a file URL to open.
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
    // The earlier tag is loaded first so that a refused drop has something to leave in place. The
    // two tags list different names, which shows which one is loaded.
    const QString earlier = WriteTag("small.scenario_structure_bsp", fixture::SmallTriangleTag());
    const QString dropped = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(earlier);
    const QStringList earlierNames = ui.Names();

    // The drag events only point to this data, so it has to outlive both of them.
    QMimeData data;
    if (carried == "tag") data.setUrls({QUrl::fromLocalFile(dropped)});
    if (carried == "two tags") {
        data.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(earlier)});
    }
    if (carried == "web address") {
        data.setUrls({QUrl(QStringLiteral("https://example.invalid/hall.scenario_structure_bsp"))});
    }
    if (carried == "text") data.setText(dropped);

    // The events go straight to the window, so the list's centre is converted to the window's
    // coordinates.
    const QPoint onList = ui.List().mapTo(&ui.window, ui.List().rect().center());
    QDragEnterEvent enter(onList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.window, &enter);
    QCOMPARE(enter.isAccepted(), opens);
    // Sent even where the enter event was refused, which a real drag would not do, so the drop has
    // to be refused on its own account too.
    QDropEvent drop(onList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.window, &drop);
    QCOMPARE(drop.isAccepted(), opens);

    // A refused drop must leave both the loaded path and the dialog's file name at the earlier
    // tag; an accepted one moves both.
    const QString loaded = opens ? dropped : earlier;
    QCOMPARE(ui.window.Commands().LoadedPath(), FileSystemPath(loaded));
    QCOMPARE(ui.window.Commands().Dialog().FileName(), FileSystemPath(loaded));
    if (opens) {
        QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    } else {
        QCOMPARE(ui.Names(), earlierNames);
    }
    // The one prompt is that of opening the earlier tag; the drop itself asks nothing.
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
}

// The path is the second argument, after the program's name. No answer is scripted here, so a
// prompt would also fail the harness's check when it is destroyed.
void frmMainTest::pathGivenToTheWindowOpensAsADrop() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.window.OpenArguments({"quarvel", FileSystemPath(tag)});
    QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));
    QCOMPARE(ui.window.Commands().Dialog().FileName(), FileSystemPath(tag));
    QVERIFY(ui.prompter.asked.empty());

    // A path that names nothing gets the open's own message, and the list stays empty.
    ui.window.OpenArguments({"quarvel", FileSystemPath(InDir("missing.scenario_structure_bsp"))});
    // The list held four names from the first call, so an empty one shows that a failed open
    // clears it.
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
    // Get would throw if there were no such window, so findChild is used: a window not yet made
    // and one that is hidden both pass.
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
    // Found through the main window, so it is that window's child in Qt's object tree, yet it must
    // still be a top-level window.
    QVERIFY(uv.isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(&uv));
    QCOMPARE(ui.window.size(), size);
    const auto expectPages = [&](const QString& tag) {
        auto& selector = ui.Get<QSpinBox>("spnLightmap");
        auto& picture = ui.Get<PagePicture>("picPage");
        auto& figures = ui.Get<QLabel>("lblFigures");
        const std::vector<UvLayoutStats> stats = CoreUvStats(tag);
        QCOMPARE(selector.minimum(), 0);
        // The maximum is the last page's index: a tag with 3 lightmaps gives 2, and 2 + 1 matches
        // the 3 figures computed from the file.
        QCOMPARE(selector.maximum() + 1, static_cast<int>(stats.size()));
        for (int n = 0; n <= selector.maximum(); ++n) {
            // No event loop runs between setting the page and the checks, so label and picture
            // must be up to date when setValue returns. If the box already stands at n, setValue
            // signals nothing and the page is checked as the window already shows it.
            selector.setValue(n);
            QCOMPARE(selector.text(), QStringLiteral("Lightmap_%1").arg(n));
            QCOMPARE(picture.Picture().size(), QSize(kDefaultUvSize, kDefaultUvSize));
            const UvLayoutStats& page = stats[static_cast<std::size_t>(n)];
            QCOMPARE(figures.text(), QString::fromStdString(UvFiguresText(page)));
            // The comparison above holds for whatever wording UvFiguresText gives; this one pins
            // the first line itself.
            QVERIFY2(
                figures.text().startsWith(QStringLiteral("Materials: %1\n").arg(page.materials)),
                qPrintable(figures.text()));
        }
    };
    expectPages(hall);

    // Scaled to fit: the square picture as large as its place allows.
    const auto& picture = ui.Get<PagePicture>("picPage");
    // PictureRect is the area drawn on the control, apart from the fixed size of the image checked
    // above: a control of 600 by 400 must give a square of 400.
    const QRect shown = picture.PictureRect();
    QCOMPARE(shown.width(), shown.height());
    QCOMPARE(shown.width(), std::min(picture.width(), picture.height()));

    // The box was left on the last page of the previous tag, so this also checks that the range
    // and the page follow a new tag while the window stays open.
    const QString three = WriteTag("three.scenario_structure_bsp", TagWithLightmaps(3));
    ui.Open(three);
    QVERIFY(uv.isVisible());
    expectPages(three);
    QCOMPARE(uv.windowTitle(), QStringLiteral("UV Layout - three.scenario_structure_bsp"));

    // Closed, it does not follow; opened again, it shows the tag loaded then.
    uv.close();
    // The window last showed three pages, so finding five after the reopening proves that it read
    // the newly loaded tag.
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
    // Taken once the window is exposed, when its layout has settled, as the pointer positions
    // below are fractions of this square. With its left edge at 10 and a width of 400, 0.3 across
    // is 10 + 120 = 130.
    const QRect square = picture.PictureRect();
    // The triangle lies along the top of the page, as the OBJ's texture coordinates have it.
    const auto at = [&square](double across, double down) {
        return QPoint(square.left() + static_cast<int>(across * square.width()),
                      square.top() + static_cast<int>(down * square.height()));
    };
    // With no button held, Qt passes a move on only to a widget that tracks the mouse, so this
    // relies on the picture having tracking on.
    const auto move = [&picture](QPoint to) {
        QMouseEvent event(QEvent::MouseMove, to, picture.mapToGlobal(to), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &event);
    };
    move(at(0.3, 0.1));
    QCOMPARE(pointer.text(), QStringLiteral("0_stone_floor (chart 0)"));
    // An empty part of the page: the label must be cleared and not keep the last chart's name.
    move(at(0.9, 0.9));
    QCOMPARE(pointer.text(), QString());

    // Qt counts 120 for one notch of a common wheel, so 240 is two notches in a single event, and
    // the zoom must grow by 1.25 twice, to 1.5625.
    QWheelEvent wheel(at(0.5, 0.5), picture.mapToGlobal(at(0.5, 0.5)), {}, {0, 240}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picture, &wheel);
    QCOMPARE(ui.window.Commands().UvPages().Zoom(), 1.25 * 1.25);

    auto& density = ui.Get<QCheckBox>("chkDensity");
    auto& fill = ui.Get<QCheckBox>("chkFill");
    // The fill is cleared first, so that finding it checked afterwards can only come from turning
    // the density on.
    fill.setChecked(false);
    density.setChecked(true);
    QVERIFY(fill.isChecked());  // the heat map takes the fill's place
    QVERIFY(ui.window.Commands().UvPages().Shows(UvLayer::density));

    // The copied text starts with the window's title and the page's name, each on its own line,
    // and the figures follow.
    ui.Get<QPushButton>("cmdCopyFigures").click();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(
        copied.startsWith(QStringLiteral("UV Layout - small.scenario_structure_bsp\nLightmap_0\n"
                                         "Materials: 1\n")),
        qPrintable(copied));
}

}  // namespace quarvel
