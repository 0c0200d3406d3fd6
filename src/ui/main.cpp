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
    return QApplication::exec();
}
