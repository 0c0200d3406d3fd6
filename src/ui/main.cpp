#include <QApplication>

#include "ui/Application.h"
#include "ui/Prompts.h"
#include "ui/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);

    quarvel::FileDialogPrompter prompter;
    quarvel::MessageBoxShower messages;
    quarvel::frmMain window(prompter, messages);
    window.show();
    // A tag named on the command line, as "Open with" passes it, opens as a dropped one would.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) window.OpenPath(arguments[1]);
    return QApplication::exec();
}
