// Pictures the level's 3D window beside its UV layout window on a generated level, in the UV
// check's colours with a culprit pair chosen and highlighted in both:
// `quarvel-screenshot-3d OUTPUT.png`. scripts/screenshot runs it under Xvfb for the README.

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "fixture/LevelTag.h"
#include "frontend/ScriptedWindow.h"
#include "ui/Application.h"
#include "ui/Level3dWindow.h"
#include "ui/PathText.h"
#include "ui/UvLayoutWindow.h"
#include "ui/frmMain.h"

// Writes a generated level to a temporary folder, opens it in the real main window and works the
// controls from timers while the event loop runs. The first timer opens and arranges the windows
// and picks a culprit pair; the second, two seconds later, leaves them time to paint, then grabs
// the screen and quits. The exit status is 0 for a saved picture, 1 for a failed one and 2 for
// wrong arguments.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: quarvel-screenshot-3d OUTPUT.png\n");
        return 2;
    }
    QTemporaryDir folder;
    const QString tag = folder.filePath(QStringLiteral("level.scenario_structure_bsp"));
    quarvel::fixture::WriteFile(QFile::encodeName(tag).toStdString(),
                                quarvel::fixture::BuildTagBytes(quarvel::fixture::LevelTag(20000)));
    quarvel::testing::ScriptedPrompter prompter;
    prompter.answers = {quarvel::FileSystemPath(tag)};
    quarvel::testing::RecordedWarnings messages;
    quarvel::frmMain window(prompter, messages);
    window.show();

    // Starts as a failure, so that only a picture really saved turns it into success.
    int status = 1;
    QTimer::singleShot(500, &window, [&] {
        window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        window.findChild<QAction*>(QStringLiteral("mnuViewLevel3d"))->trigger();
        window.findChild<QAction*>(QStringLiteral("mnuViewUvLayout"))->trigger();
        auto* level = window.findChild<quarvel::Level3dWindow*>();
        auto* uv = window.findChild<quarvel::UvLayoutWindow*>();
        // The windows sit side by side with a gap of 10: 900 + 10 + 560 gives the 1470 by 760 area
        // grabbed below.
        level->setGeometry(0, 0, 900, 760);
        uv->setGeometry(910, 0, 560, 760);
        level->findChild<QRadioButton*>(QStringLiteral("optUvCheck"))->click();
        // The first page with a culprit pair, its first pair chosen.
        auto* pages = uv->findChild<QSpinBox*>(QStringLiteral("spnLightmap"));
        auto* culprits = uv->findChild<QListWidget*>(QStringLiteral("lstCulprits"));
        // Setting the page refills the culprit list, so the loop stops on the first page that has
        // a pair. If none has, it ends after the last page and no row is chosen.
        for (int page = 0; page <= pages->maximum() && culprits->count() == 0; ++page) {
            pages->setValue(page);
        }
        if (culprits->count() > 0) culprits->setCurrentRow(0);
        level->raise();
    });
    QTimer::singleShot(2500, &window, [&] {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1470, 760);
        // A warning means the window did not get through its steps cleanly, so no picture is
        // written and the status stays 1.
        if (!messages.warnings.empty()) {
            std::fprintf(stderr, "quarvel-screenshot-3d: the window warned: %s\n",
                         messages.warnings.front().text.c_str());
        } else if (screen.save(arguments[1])) {
            status = 0;
        } else {
            std::fprintf(stderr, "quarvel-screenshot-3d: cannot write %s\n",
                         qPrintable(arguments[1]));
        }
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
