#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <iterator>

#include "design/FrontEndTable.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace quarvel {

class PagePicture;
class UvPageModel;

// A window of its own beside the main one: the UV layout of one lightmap page at a time, its
// number chosen in a spin box "Lightmap_n" (no item per page, so a tag claiming a million
// lightmaps opens at once), its layers toggled, the material and chart under the pointer,
// zoom with the wheel or + and -, pan by dragging or with the arrows, and the page's figures
// beneath, which "Copy figures" puts on the clipboard. Escape and Ctrl+W close it. It opens
// inside the screen's free area, scrolling what does not fit there. It draws what its
// UvPageModel holds and tells the model when it is closed.
class UvLayoutWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit UvLayoutWindow(QWidget* parent = nullptr);
    ~UvLayoutWindow() override;

    // Shows these pages and brings the window to the front; the first time, beside `beside`.
    void ShowPages(UvPageModel& pages, const QWidget& beside);
    // Draws the pages again after they changed (another tag, from its first page).
    void Redraw();

signals:
    // The pointer moved over the page (the chart it highlights may have changed).
    void PointerMoved();
    // A row of the page's culprit list was chosen.
    void CulpritChosen(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateControls();
    void CreateLayerToggles(QWidget* parent);
    void ConnectControls();
    void PlaceBeside(const QWidget& main);
    void DrawPage();

    UvPageModel* pages_ = nullptr;
    std::uint64_t drawnVersion_ = 0;
    bool placed_ = false;
    QSpinBox* pageChoice_ = nullptr;                                       // spnLightmap
    QLabel* pageRange_ = nullptr;                                          // lblLightmapRange
    std::array<QCheckBox*, std::size(frontend::kUvLayers)> layerBoxes_{};  // in the table's order
    QPushButton* copyButton_ = nullptr;                                    // cmdCopyFigures
    PagePicture* pagePicture_ = nullptr;                                   // picPage
    QLabel* pointer_ = nullptr;                                            // lblPointer
    QLabel* figures_ = nullptr;                                            // lblFigures
    QListWidget* culprits_ = nullptr;                                      // lstCulprits
    // The tag and page the culprit list was filled for.
    const void* culpritsTag_ = nullptr;
    std::int32_t culpritsPage_ = -1;
    void FillCulprits();
};

}  // namespace quarvel
