// Shows the window as a user sees it after opening a tag and converting it, and saves a
// picture of the real window: `quarvel-screenshot OUTPUT.png`. scripts/screenshot runs it
// under Xvfb for the README.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "fixture/TagBuilder.h"
#include "frontend/ScriptedWindow.h"
#include "ui/Application.h"
#include "ui/PathText.h"
#include "ui/Prompts.h"
#include "ui/frmMain.h"

namespace {

// Three lightmaps with the materials of a small hall.
quarvel::fixture::Tag HallTag() {
    const char* const paths[][3] = {
        {"levels\\hall\\shaders\\stone floor", "levels\\hall\\shaders\\brick wall",
         "levels\\hall\\shaders\\metal grate"},
        {"levels\\hall\\shaders\\ceiling panels", "levels\\hall\\shaders\\glass", nullptr},
        {"levels\\hall\\shaders\\water", "levels\\hall\\shaders\\door frame", nullptr},
    };
    quarvel::fixture::Tag tag = quarvel::fixture::SmallTriangleTag();
    const quarvel::fixture::Material sample = tag.lightmaps[0].materials[0];
    tag.lightmaps.assign(std::size(paths), {});
    for (std::size_t n = 0; n < std::size(paths); ++n) {
        for (const char* path : paths[n]) {
            if (!path) continue;
            tag.lightmaps[n].materials.push_back(sample);
            tag.lightmaps[n].materials.back().path = path;
        }
    }
    return tag;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: quarvel-screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = arguments[1];

    QTemporaryDir folder;
    const QString tag = folder.filePath(QStringLiteral("hall.scenario_structure_bsp"));
    quarvel::fixture::WriteFile(QFile::encodeName(tag).toStdString(),
                                quarvel::fixture::BuildTagBytes(HallTag()));

    quarvel::testing::ScriptedPrompter prompter;
    prompter.answers = {quarvel::FileSystemPath(tag), quarvel::FileSystemPath(tag)};
    quarvel::testing::RecordedWarnings messages;
    quarvel::frmMain window(prompter, messages);
    window.show();

    int status = 1;
    // Let the window be mapped and painted before it is used and pictured.
    QTimer::singleShot(500, &window, [&] {
        window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    QTimer::singleShot(1500, &window, [&] {
        const QPixmap picture = window.screen()->grabWindow(window.winId());
        if (!messages.warnings.empty()) {
            std::fprintf(stderr, "quarvel-screenshot: the window warned: %s\n",
                         messages.warnings.front().text.c_str());
        } else if (!picture.save(output)) {
            std::fprintf(stderr, "quarvel-screenshot: cannot write %s\n", qPrintable(output));
        } else {
            status = 0;
        }
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
