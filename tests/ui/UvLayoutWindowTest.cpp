// The Qt UV layout window as a user meets it: where it opens and that it fits the screen, the
// page chooser, its keys, and what it copies.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"
#include "text/Names.h"
#include "ui/Application.h"
#include "ui/PagePicture.h"
#include "ui/UvLayoutWindow.h"
#include "ui/WindowHarness.h"

namespace quarvel {

class UvLayoutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Wherever the main window lies, the UV window opens inside the screen's free area with a
    // least size that fits it, level with the main window, and beside it where there is room.
    // Run at 1.5 and 2 times scaling too, where the screen has fewer pixels for it.
    void opensBesideInsideTheScreen_data() {
        QTest::addColumn<double>("across");  // where the main window lies, of the room across
        QTest::newRow("at the left") << 0.0;
        QTest::newRow("in the middle") << 0.5;
        QTest::newRow("at the right") << 1.0;
    }
    void opensBesideInsideTheScreen() {
        const testing::TagFolder folder;
        QFETCH(double, across);
        testing::Harness ui;
        const QRect work = ui.window.screen()->availableGeometry();
        const int x = work.left() +
                      static_cast<int>(across * (work.width() - ui.window.frameGeometry().width()));
        ui.window.move(x, work.top() + work.height() / 10);
        UvLayoutWindow& uv = Open(ui, folder, fixture::FourMaterialTag());

        const QRect main = ui.window.frameGeometry();
        const QRect at = uv.frameGeometry();
        QVERIFY2(work.contains(at), qPrintable(Describe(at, work)));
        QVERIFY(uv.minimumWidth() <= work.width() && uv.minimumHeight() <= work.height());
        QVERIFY(at.width() >= uv.minimumWidth() && at.height() >= uv.minimumHeight());
        QCOMPARE(at.top(), std::min(main.top(), work.bottom() + 1 - at.height()));
        const int roomRight = work.right() - main.right();
        const int roomLeft = main.left() - work.left();
        if (std::max(roomLeft, roomRight) >= uv.minimumWidth() + frontend::kUvWindowGap) {
            QVERIFY2(!at.intersects(main), qPrintable(Describe(at, main)));
        }
    }

    // The chooser is a number in a range, not a list: a tag claiming a million lightmaps (a
    // file of 809 bytes) offers them all without an item for each.
    void chooserOfAMillionPagesHoldsARange() {
        const testing::TagFolder folder;
        testing::Harness ui;
        fixture::Tag claiming;
        claiming.lightmapCount = 1'000'000;
        UvLayoutWindow& uv = Open(ui, folder, claiming);
        auto& chooser = ui.Get<QSpinBox>("spnLightmap");
        QCOMPARE(chooser.minimum(), 0);
        QCOMPARE(chooser.maximum(), 999'999);
        // The one item view is the page's culprit list, whose rows are material pairs, not
        // pages: empty here.
        const QList<QAbstractItemView*> views = uv.findChildren<QAbstractItemView*>();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->objectName(), QStringLiteral("lstCulprits"));
        QCOMPARE(views[0]->model()->rowCount(), 0);
        QCOMPARE(ui.Get<QLabel>("lblLightmapRange").text(), QStringLiteral("(0 to 999999)"));
        chooser.setValue(999'999);
        QCOMPARE(ui.window.Commands().UvPages().CurrentPage(), 999'999);
    }

    // The up arrow raises the page, the down arrow lowers it; a number typed past the last
    // page is not taken, so the box always names the page drawn, which is what Copy figures
    // copies.
    void chooserStepsUpAndTypesNoPageBeyondTheLast() {
        const testing::TagFolder folder;
        testing::Harness ui;
        Open(ui, folder, fixture::TagWithLightmaps(8));
        auto& chooser = ui.Get<QSpinBox>("spnLightmap");
        const UvPageModel& pages = ui.window.Commands().UvPages();
        chooser.setFocus();
        QTest::keyClick(&chooser, Qt::Key_Up);
        QCOMPARE(pages.CurrentPage(), 1);
        QTest::keyClick(&chooser, Qt::Key_Up);
        QTest::keyClick(&chooser, Qt::Key_Down);
        QCOMPARE(pages.CurrentPage(), 1);

        chooser.selectAll();
        QTest::keyClicks(&chooser, QStringLiteral("99"));
        QTest::keyClick(&chooser, Qt::Key_Return);
        QVERIFY(chooser.value() <= 7);
        QCOMPARE(chooser.text(), QString::fromStdString(LightmapGroupName(pages.CurrentPage())));
        ui.Get<QPushButton>("cmdCopyFigures").click();
        const QString copied = QGuiApplication::clipboard()->text();
        const QString shownName = QString::fromStdString(LightmapGroupName(pages.CurrentPage()));
        QVERIFY2(copied.section(QLatin1Char('\n'), 1, 1) == shownName, qPrintable(copied));
    }

    // The picture takes the focus; + and - zoom a notch at the centre, 0 shows the whole page,
    // and the arrows pan the zoomed page.
    void pictureTakesTheKeys() {
        const testing::TagFolder folder;
        testing::Harness ui;
        Open(ui, folder, fixture::SmallTriangleTag());
        auto& picture = ui.Get<PagePicture>("picPage");
        QCOMPARE(picture.focusPolicy(), Qt::StrongFocus);
        const UvPageModel& pages = ui.window.Commands().UvPages();
        QTest::keyClick(&picture, Qt::Key_Plus);
        QTest::keyClick(&picture, Qt::Key_Plus);
        QCOMPARE(pages.Zoom(), 1.25 * 1.25);
        QTest::keyClick(&picture, Qt::Key_Minus);
        QCOMPARE(pages.Zoom(), 1.25);
        const UvShownPart before = pages.Shown();
        // Left and Up bring the page's left and top edges into view.
        const struct {
            Qt::Key key;
            double left, bottom;  // the change of the shown part's corner, as a sign
        } pans[] = {{Qt::Key_Right, 1, 0},
                    {Qt::Key_Left, -1, 0},
                    {Qt::Key_Up, 0, 1},
                    {Qt::Key_Down, 0, -1}};
        for (const auto& pan : pans) {
            const UvShownPart from = pages.Shown();
            QTest::keyClick(&picture, pan.key);
            const UvShownPart to = pages.Shown();
            // QTest::toString hands over a string of its own to delete.
            const std::unique_ptr<char[]> keyName(QTest::toString(pan.key));
            QVERIFY2((to.left - from.left) * pan.left >= 0 &&
                         (to.bottom - from.bottom) * pan.bottom >= 0,
                     keyName.get());
            QVERIFY(to.left != from.left || to.bottom != from.bottom);
        }
        QCOMPARE(pages.Shown().left, before.left);
        QTest::keyClick(&picture, Qt::Key_0);
        QCOMPARE(pages.Zoom(), 1.0);
    }

    // Escape and Ctrl+W close the window, and the pages let go of the tag.
    // The keys reach the window from the control that has the focus: the picture, where the
    // window opens, or the page box, which edits text.
    void escapeAndCtrlWClose_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("focused");
        for (const QString& focused : {QStringLiteral("picPage"), QStringLiteral("spnLightmap")}) {
            QTest::addRow("Escape in %s", qPrintable(focused))
                << QKeySequence(Qt::Key_Escape) << focused;
            QTest::addRow("Ctrl+W in %s", qPrintable(focused))
                << QKeySequence(Qt::CTRL | Qt::Key_W) << focused;
        }
    }
    void escapeAndCtrlWClose() {
        const testing::TagFolder folder;
        QFETCH(QKeySequence, keys);
        QFETCH(QString, focused);
        testing::Harness ui;
        UvLayoutWindow& uv = Open(ui, folder, fixture::FourMaterialTag());
        QApplication::setActiveWindow(&uv);
        QVERIFY(QTest::qWaitForWindowActive(&uv));
        QWidget& control = ui.Get<QWidget>(qPrintable(focused));
        control.setFocus();
        QTest::keySequence(QApplication::focusWidget(), keys);
        QVERIFY(!uv.isVisible());
        QVERIFY(!ui.window.Commands().UvPages().IsOpen());
    }

    // Ctrl+O opens another tag from the UV window as from the main one.
    void ctrlOOpensFromEitherWindow() {
        const testing::TagFolder folder;
        testing::Harness ui;
        UvLayoutWindow& uv = Open(ui, folder, fixture::FourMaterialTag());
        for (QWidget* window : {static_cast<QWidget*>(&uv), static_cast<QWidget*>(&ui.window)}) {
            QApplication::setActiveWindow(window);
            QVERIFY(QTest::qWaitForWindowActive(window));
            const std::size_t asked = ui.prompter.asked.size();
            ui.prompter.answers.push_back(std::nullopt);
            QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(ui.prompter.asked.size(), asked + 1);
            QCOMPARE(ui.prompter.asked.back().kind, testing::PromptKind::Open);
        }
    }

private:
    static UvLayoutWindow& Open(testing::Harness& ui, const testing::TagFolder& folder,
                                const fixture::Tag& tag) {
        ui.Open(folder.WriteTag(QStringLiteral("hall.scenario_structure_bsp"), tag));
        ui.Get<QAction>("mnuViewUvLayout").trigger();
        auto& uv = ui.Get<UvLayoutWindow>("UvLayoutWindow");
        if (!QTest::qWaitForWindowExposed(&uv)) throw std::runtime_error("UV window not exposed");
        return uv;
    }
    static QString Describe(const QRect& a, const QRect& b) {
        return QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
            .arg(a.x())
            .arg(a.y())
            .arg(a.width())
            .arg(a.height())
            .arg(b.x())
            .arg(b.y())
            .arg(b.width())
            .arg(b.height());
    }
};

}  // namespace quarvel

QTEST_MAIN(quarvel::UvLayoutWindowTest)
#include "UvLayoutWindowTest.moc"
