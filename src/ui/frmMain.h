#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

#include "export/ObjText.h"
#include "loader/LoadedTag.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

namespace quarvel {

class CommonDialog;
class FilePrompter;
class MessageShower;

// Builds the OBJ text of a loaded tag. The window's own is BuildObjText; tests hand in one
// that fails the way a real build can.
using MeshBuilder = std::function<ObjText(const TagImage&, const LightmapSet&, ProgressSink&)>;
MeshBuilder DefaultMeshBuilder();

// The program's only window: the banner, the panel with the material list, "Convert!", the
// progress bar and the two check boxes, and the File menu with "Open..." and "Exit".
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(FilePrompter& prompter, MessageShower& messages,
            MeshBuilder buildMesh = DefaultMeshBuilder(), QWidget* parent = nullptr);
    ~frmMain() override;

private:
    void SetUpWindow();
    void CreateControls();
    void CreateMenu();
    void ConnectCommands();
    void FixWindowSize();

    void OpenTag();     // mnuFileOpen
    void ConvertTag();  // Command1

    // The tag of the last successful open, with the path it was chosen as.
    struct OpenedTag {
        LoadedTag tag;
        QString path;
    };

    MessageShower& messages_;
    MeshBuilder buildMesh_;
    std::optional<OpenedTag> opened_;

    CommonDialog* dlgCommonDialog = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileExit = nullptr;
};

}  // namespace quarvel
