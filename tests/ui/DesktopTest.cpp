// What the Qt window owes a Linux desktop: its colours whatever the theme, Enter on Convert!,
// a conversion that leaves the window's thread free, messages attached to the window, and the
// names and roles that assistive tools read.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

#include "ui/Application.h"
#include "ui/PagePicture.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"
#include "ui/WindowHarness.h"

namespace quarvel {
namespace {

using testing::Harness;

// A palette as a dark desktop theme hands it out: light text on dark faces.
QPalette DarkPalette() {
    QPalette dark;
    const QColor face(53, 53, 53);
    const QColor text(238, 238, 236);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base,
                            QPalette::AlternateBase, QPalette::Mid, QPalette::Dark}) {
        dark.setColor(role, face);
    }
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                            QPalette::BrightText, QPalette::Light, QPalette::Midlight}) {
        dark.setColor(role, text);
    }
    return dark;
}

// The client area as drawn, the bar half full.
QImage DrawnClientArea(Harness& ui) {
    ui.Bar().setValue(50);
    return ui.window.centralWidget()->grab().toImage();
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // The whole client area is drawn the same under a dark application palette as under the
    // style's own: Convert!'s text stays dark on its grey face and the bar's trough light.
    void designColoursHoldUnderADarkTheme() {
        const QPalette before = QApplication::palette();
        QImage light;
        {
            Harness ui;
            light = DrawnClientArea(ui);
        }
        // A theme hands out a palette for the application and one for each kind of control.
        QApplication::setPalette(DarkPalette());
        for (const char* kind : {"QPushButton", "QCheckBox", "QProgressBar", "QLabel",
                                 "QAbstractItemView", "QMenuBar", "QFrame"}) {
            QApplication::setPalette(DarkPalette(), kind);
        }
        QImage dark;
        {
            Harness ui;
            dark = DrawnClientArea(ui);
            // Convert!'s letters are dark on its light face, the bar's trough light beside
            // the filled half.
            const QImage button = ui.Get<QPushButton>("Command1").grab().toImage();
            int darkest = 255;  // inside the button's edges, where the letters are
            for (int y = 4; y < button.height() - 4; ++y) {
                for (int x = 4; x < button.width() - 4; ++x) {
                    darkest = std::min(darkest, qGray(button.pixel(x, y)));
                }
            }
            QVERIFY2(darkest < 96, qPrintable(QString::number(darkest)));
            QVERIFY(qGray(button.pixel(button.width() / 8, button.height() / 2)) > 160);
            const QImage bar = ui.Bar().grab().toImage();
            QVERIFY(qGray(bar.pixel(bar.width() * 7 / 8, bar.height() / 2)) > 160);
        }
        QApplication::setPalette(before);
        for (const char* kind : {"QPushButton", "QCheckBox", "QProgressBar", "QLabel",
                                 "QAbstractItemView", "QMenuBar", "QFrame"}) {
            QApplication::setPalette(before, kind);
        }
        QCOMPARE(dark.size(), light.size());
        QVERIFY2(dark == light, "the window is drawn differently under a dark theme");
    }

    // Enter on the focused button converts, as Space and a click do.
    void enterOnConvertConverts_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOnConvertConverts() {
        const testing::TagFolder folder;
        QFETCH(int, key);
        Harness ui;
        ui.Open(folder.WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
        auto& convert = ui.Get<QPushButton>("Command1");
        convert.setFocus();
        ui.prompter.answers.push_back(FileSystemPath(folder.InDir("mesh")));
        QTest::keyClick(&convert, static_cast<Qt::Key>(key));
        QCOMPARE(ui.prompter.asked.size(), std::size_t{2});
        QVERIFY(QFile::exists(folder.InDir("mesh.obj")));
    }

    // The mesh is built on a thread other than the window's, which meanwhile goes on handling
    // its events; a failure of the build still reaches the window as a message.
    void convertBuildsOffTheWindowThread() {
        const testing::TagFolder folder;
        std::atomic<bool> onWindowThread = true;
        std::atomic<int> timersDuringBuild = 0;
        std::atomic<bool> building = false;
        std::atomic<bool> fail = false;
        const auto build = [&](const TagImage& image, const LightmapSet& set,
                               ProgressSink& progress) {
            onWindowThread = QThread::currentThread() == qApp->thread();
            building = true;
            // A timer of the window's thread fires while the build waits for it; on the
            // window's own thread it never could.
            while (!onWindowThread && timersDuringBuild == 0) QThread::yieldCurrentThread();
            building = false;
            if (fail) throw std::runtime_error("the disk went away");
            return BuildObjText(image, set, progress);
        };
        Harness ui(build);
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&] {
            if (building) ++timersDuringBuild;
        });
        ticks.start(0);
        const QString tag =
            folder.WriteTag("hall.scenario_structure_bsp", fixture::TagWithLightmaps(3));
        ui.Open(tag);
        ui.Convert(folder.InDir("mesh"));
        QVERIFY(!onWindowThread);
        QVERIFY(timersDuringBuild > 0);
        QCOMPARE(ui.Bar().value(), 3);
        QVERIFY(QFile::exists(folder.InDir("mesh.obj")));

        fail = true;
        timersDuringBuild = 0;
        ui.ClickConvert();
        QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
        QCOMPARE(ui.messages.warnings[0].text, std::string("Cannot convert the tag."));
        QCOMPARE(ui.messages.warnings[0].reason, std::string("the disk went away"));
    }

    // A tag named on the command line that cannot be opened is told in a box attached to the
    // window, although no window is active yet.
    void startUpMessageIsAttachedToTheWindow() {
        const testing::TagFolder folder;
        testing::ScriptedPrompter prompter;
        MessageBoxShower messages;
        frmMain window(prompter, messages);
        messages.SetOwner(&window);
        window.show();
        QWidget* parentOfBox = nullptr;
        QString boxText;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            parentOfBox = box->parentWidget();
            boxText = box->text();
            box->accept();
        });
        window.OpenArguments(
            {"quarvel", FileSystemPath(folder.InDir("gone.scenario_structure_bsp"))});
        QCOMPARE(parentOfBox, &window);
        QVERIFY2(boxText.startsWith(QStringLiteral("Cannot open the tag.")), qPrintable(boxText));
    }

    // Assistive tools find the list, the bar and the picture by name, and the UV layout window
    // as a window of its own, as the main one is.
    void accessibleNamesAndRoles() {
        const testing::TagFolder folder;
        Harness ui;
        ui.Open(folder.WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
        ui.Get<QAction>("mnuViewUvLayout").trigger();
        auto& uv = ui.Get<UvLayoutWindow>("UvLayoutWindow");
        const struct {
            QObject* control;
            QString name;
        } named[] = {{&ui.List(), QStringLiteral("Material List")},
                     {&ui.Bar(), QStringLiteral("Conversion progress")},
                     {&ui.Get<PagePicture>("picPage"), QStringLiteral("UV layout picture")}};
        for (const auto& [control, name] : named) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
        for (QWidget* window : {static_cast<QWidget*>(&ui.window), static_cast<QWidget*>(&uv)}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Window);
        }
    }
};

}  // namespace quarvel

QTEST_MAIN(quarvel::DesktopTest)
#include "DesktopTest.moc"
