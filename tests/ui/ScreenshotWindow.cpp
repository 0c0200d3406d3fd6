// Shows the window as a user sees it after opening a tag and converting it, and saves a
// picture of the real window: `quarvel-screenshot OUTPUT.png [UV_OUTPUT.png]`. With a second
// name, it opens a generated level instead and pictures its UV layout window on a page, with
// the pointer on a chart. scripts/screenshot runs it under Xvfb for the README.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>

#include "fixture/HallTag.h"
#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#include "frontend/ScriptedWindow.h"
#include "ui/Application.h"
#include "ui/PagePicture.h"
#include "ui/PathText.h"
#include "ui/Prompts.h"
#include "ui/UvLayoutWindow.h"
#include "ui/frmMain.h"

namespace {

// The window as the screen shows it, saved as a PNG; false, with a message, when it cannot be.
bool SavePicture(QWidget& window, const QString& output) {
    if (window.screen()->grabWindow(window.winId()).save(output)) return true;
    std::fprintf(stderr, "quarvel-screenshot: cannot write %s\n", qPrintable(output));
    return false;
}

// Opens the level's UV layout window on page 4, points at the first chart found along the
// page's middle row, and pictures the window.
int UvLayoutPicture(quarvel::frmMain& window, const QString& output) {
    int status = 1;
    QTimer::singleShot(500, &window, [&] {
        window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        window.findChild<QAction*>(QStringLiteral("mnuViewUvLayout"))->trigger();
        auto* uv = window.findChild<quarvel::UvLayoutWindow*>();
        uv->findChild<QSpinBox*>(QStringLiteral("spnLightmap"))->setValue(4);
        auto* picture = uv->findChild<quarvel::PagePicture*>(QStringLiteral("picPage"));
        auto* pointer = uv->findChild<QLabel*>(QStringLiteral("lblPointer"));
        const QRect square = picture->PictureRect();
        for (int step = 1; step < 100 && pointer->text().isEmpty(); ++step) {
            const QPoint at(square.left() + square.width() * step / 100, square.center().y());
            QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(picture, &move);
        }
    });
    QTimer::singleShot(2000, &window, [&] {
        status = SavePicture(*window.findChild<quarvel::UvLayoutWindow*>(), output) ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::fprintf(stderr, "usage: quarvel-screenshot OUTPUT.png [UV_OUTPUT.png]\n");
        return 2;
    }
    const QString output = arguments[1];
    const bool uvLayout = arguments.size() == 3;

    const quarvel::fixture::TempFolder folder;
    const QString tag = QString::fromStdString(quarvel::fixture::WriteTag(
        folder, uvLayout ? "level.scenario_structure_bsp" : "hall.scenario_structure_bsp",
        uvLayout ? quarvel::fixture::LevelTag(20000) : quarvel::fixture::HallTag()));

    quarvel::testing::ScriptedPrompter prompter;
    prompter.answers = {quarvel::FileSystemPath(tag), quarvel::FileSystemPath(tag)};
    quarvel::testing::RecordedWarnings messages;
    quarvel::frmMain window(prompter, messages);
    window.show();

    int status = 1;
    if (uvLayout) return UvLayoutPicture(window, arguments[2]);
    // Let the window be mapped and painted before it is used and pictured.
    QTimer::singleShot(500, &window, [&] {
        window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    QTimer::singleShot(1500, &window, [&] {
        if (!messages.warnings.empty()) {
            std::fprintf(stderr, "quarvel-screenshot: the window warned: %s\n",
                         messages.warnings.front().text.c_str());
        } else if (SavePicture(window, output)) {
            status = 0;
        }
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
