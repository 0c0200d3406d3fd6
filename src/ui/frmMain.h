#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "design/FrontEndTable.h"
#include "frontend/WindowCommands.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

namespace quarvel {

class BarProgress;
class MaterialNameModel;
class Level3dWindow;
class UvLayoutWindow;

// The program's only window: the banner, the panel with the material list, "Convert!", the
// progress bar and the two check boxes, the File menu with "Open..." and "Exit" and the View
// menu with "UV Layout..." and "Level 3D...". It makes the controls and hands every command to
// WindowCommands.
class frmMain : public QMainWindow, private UvLayoutPresenter, private Level3dPresenter {
    Q_OBJECT
public:
    frmMain(FilePrompter& prompter, MessageShower& messages,
            MeshBuilder buildMesh = DefaultMeshBuilder(), QWidget* parent = nullptr);
    ~frmMain() override;

    const WindowCommands& Commands() const { return *commands_; }

    // Opens the tag named by the program's arguments (its own name first), as "Open with"
    // passes it.
    void OpenArguments(const std::vector<std::string>& arguments);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void CreateControls();
    void CreateMenu();
    void ConnectCommands();
    void FitFont();
    void FixWindowSize();

    void ConvertTag();  // Command1
    void RunMenuCommand(frontend::MenuCommand command);
    void ShowUvLayout(UvPageModel& pages) override;
    void RedrawUvLayout(UvPageModel& pages) override;
    void ShowLevel3d(LevelViewModel& view) override;
    void RedrawLevel3d(LevelViewModel& view) override;

    MaterialNameModel* names_ = nullptr;
    std::unique_ptr<BarProgress> bar_;
    std::unique_ptr<WindowCommands> commands_;
    UvLayoutWindow* uvLayout_ = nullptr;
    Level3dWindow* level3d_ = nullptr;
    bool converting_ = false;
    bool closeWhenConverted_ = false;

    // The design's controls; each carries the design's name as its object name.
    QLabel* banner_ = nullptr;               // Image1
    QFrame* panel_ = nullptr;                // Frame1
    QLabel* listLabel_ = nullptr;            // Label1
    QListView* list_ = nullptr;              // List1
    QPushButton* convertButton_ = nullptr;   // Command1
    QProgressBar* progressBar_ = nullptr;    // ProgressBar1
    QCheckBox* textureCoordsBox_ = nullptr;  // Check2
    QCheckBox* normalsBox_ = nullptr;        // Check1
};

}  // namespace quarvel
