#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"
#include "ui/Prompts.h"
#include "ui/frmMain.h"

namespace {

// Qt ends the program when it finds no window system to talk to; it then blames the install
// and aborts. This says what is wrong in the program's words and exits with a plain failure.
// Qt's warnings before it (which display could not be reached) are shown as Qt shows them.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        return;
    }
    const std::string reason =
        quarvel::NoDisplayText(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    std::fputs(reason.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt looks for a display, so that they work on a console and in scripts.
    switch (quarvel::ReadCommandLine(quarvel::ProgramArguments(argc, argv))) {
        case quarvel::CommandLineRequest::showVersion:
            std::fputs(quarvel::VersionText().c_str(), stdout);
            return EXIT_SUCCESS;
        case quarvel::CommandLineRequest::showHelp:
            std::fputs(quarvel::HelpText().c_str(), stdout);
            return EXIT_SUCCESS;
        case quarvel::CommandLineRequest::openWindow:
            break;
    }

    // Qt takes its own options (-platform ...) out of argc and argv here.
    const QtMessageHandler previous = qInstallMessageHandler(OnQtMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    quarvel::SetUpApplication(app);

    quarvel::FileDialogPrompter prompter;
    quarvel::MessageBoxShower messages;
    quarvel::frmMain window(prompter, messages);
    prompter.SetOwner(&window);
    messages.SetOwner(&window);
    window.show();
    // A tag named on the command line, as "Open with" passes it, opens as a dropped one would.
    window.OpenArguments(quarvel::ProgramArguments(argc, argv));
    return QApplication::exec();
}
