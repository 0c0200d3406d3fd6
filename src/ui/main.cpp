#include <QApplication>

#include "platform/FileSystem.h"
#include "ui/Application.h"
#include "ui/Prompts.h"
#include "ui/frmMain.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-platform ...) out of argc and argv here.
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);

    quarvel::FileDialogPrompter prompter;
    quarvel::MessageBoxShower messages;
    quarvel::frmMain window(prompter, messages);
    window.show();
    // A tag named on the command line, as "Open with" passes it, opens as a dropped one would.
    window.OpenArguments(quarvel::ProgramArguments(argc, argv));
    return QApplication::exec();
}
