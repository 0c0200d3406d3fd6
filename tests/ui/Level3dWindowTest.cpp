// The Qt 3D window draws for real on Mesa's software OpenGL under a virtual display: known
// colours at known pixels, a click that names the right material and shows it in the UV
// window, the keyboard alone framing and moving the view, and the culprit list's link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <memory>

#include "fixture/TagBuilder.h"
#include "frontend/ScriptedWindow.h"
#include "scene/SceneTag.h"
#include "ui/Level3dWindow.h"
#include "ui/UvLayoutWindow.h"
#include "ui/frmMain.h"

namespace quarvel {
namespace {

// Opens a four-quad level through the main window's own menu actions, then sends mouse and key
// events to the 3D view and checks the frame, the labels and the view model. SetUp builds a new
// window for each test and leaves the view exposed with no failure reported. Expected pixels are
// projected with the view model's current camera and mesh, so they follow the camera instead of
// being fixed coordinates.
class Level3dWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QApplication refers to argc and argv for as long as it lives, so they are static. One
        // application serves all the tests, as a process may not hold two at once.
        static int argc = 1;
        static char name[] = "level3d_window_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        path_ = QDir::temp().filePath(QStringLiteral("quarvel-level3d-%1.scenario_structure_bsp")
                                          .arg(QCoreApplication::applicationPid()));
        fixture::WriteFile(path_.toStdString(), fixture::BuildTagBytes(testing::SceneTag()));
        window_ = std::make_unique<frmMain>(prompter_, messages_);
        window_->show();
        // The answer has to be queued before the Open action runs and asks for a path.
        prompter_.answers.push_back(path_.toStdString());
        Find<QAction>(*window_, "mnuFileOpen").trigger();
        Find<QAction>(*window_, "mnuViewLevel3d").trigger();
        level_ = window_->findChild<Level3dWindow*>();
        ASSERT_NE(level_, nullptr);
        level_->resize(800, 600);
        // A failed assertion here skips the test's body but still runs TearDown, so the tests can
        // use level_ and gl_ without checking them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(level_));
        QCoreApplication::processEvents();
        gl_ = level_->GlView();
        ASSERT_TRUE(gl_->Failure().isEmpty()) << gl_->Failure().toStdString();
    }
    void TearDown() override {
        window_.reset();
        QFile::remove(path_);
    }
    template <typename Control>
    static Control& Find(QObject& in, const char* name) {
        auto* control = in.findChild<Control*>(QString::fromLatin1(name));
        if (!control) throw std::logic_error(std::string("no control named ") + name);
        return *control;
    }
    LevelViewModel& View() { return const_cast<LevelViewModel&>(window_->Commands().LevelView()); }
    QPoint CentreOf(std::size_t triangle) {
        // Each triangle has nine floats of its own, x, y and z for three corners, so triangle 6
        // starts at float 54. The average of the corners lies inside the triangle, clear of the
        // edges where colours meet.
        const float* p = View().Mesh()->positions.data() + 9 * triangle;
        const auto pixel = Project(
            View().Camera(), View().View(),
            {(p[0] + p[3] + p[6]) / 3.0, (p[1] + p[4] + p[7]) / 3.0, (p[2] + p[5] + p[8]) / 3.0});
        return {static_cast<int>((*pixel)[0]), static_cast<int>((*pixel)[1])};
    }
    // Whether the drawn pixel is the flat colour as the triangle's shading makes it.
    ::testing::AssertionResult Shows(const QImage& image, std::size_t triangle, UvRgba colour) {
        const QPoint at = CentreOf(triangle);
        // The first corner's normal stands for the whole triangle, which works because each quad
        // of the scene has the same normal at all its corners.
        const float shade =
            Shade(View().Mesh()->normals.data() + 9 * triangle, View().Frame().towardsEye);
        const QColor got = image.pixelColor(at);
        const int values[3] = {got.red(), got.green(), got.blue()};
        for (std::size_t k = 0; k < 3; ++k) {
            // Each channel may be off by up to 3 levels, which leaves room for rounding: 200 under
            // a shade of 0.5 passes from 97 to 103. Alpha is not compared.
            if (std::abs(values[k] - colour[k] * shade) > 3) {
                return ::testing::AssertionFailure()
                       << "triangle " << triangle << " at " << at.x() << "," << at.y() << ": "
                       << values[0] << " " << values[1] << " " << values[2];
            }
        }
        return ::testing::AssertionSuccess();
    }

    QString path_;
    testing::ScriptedPrompter prompter_;
    testing::RecordedWarnings messages_;
    std::unique_ptr<frmMain> window_;
    // Not owned: a child of the main window, deleted with it when TearDown resets window_.
    Level3dWindow* level_ = nullptr;
    LevelGlView* gl_ = nullptr;
};

TEST_F(Level3dWindowTest, AKnownTagFromAKnownCameraPutsKnownColoursAtKnownPixels) {
    EXPECT_EQ(level_->windowTitle(), QDir(path_).dirName().prepend(QStringLiteral("Level 3D - ")));
    EXPECT_EQ(gl_->size(), QSize(View().View().width, View().View().height));
    const QImage byPage = gl_->grabFramebuffer();
    // Two triangles to a quad, in material order: 0 to 3 are page 0's floor and wall, 4 to 7 page
    // 1's roof and door.
    for (std::size_t t = 0; t < 8; ++t) EXPECT_TRUE(Shows(byPage, t, PaletteColour(t < 4 ? 0 : 1)));
    QTest::mouseClick(&Find<QRadioButton>(*level_, "optUvCheck"), Qt::LeftButton);
    EXPECT_EQ(View().Mode(), ColourMode::uvCheck);
    const QImage checked = gl_->grabFramebuffer();
    // Floor spans 0.1 to 0.4 and wall 0.2 to 0.5 in both u and v, so they share 0.2 to 0.4; roof
    // ends at u = 0.3, where door begins.
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_TRUE(Shows(checked, t, t < 4 ? kOverlapColour : kBleedColour));
    }
    // The legend names what the check's colours mean.
    const QString legend = Find<QLabel>(*level_, "lblLegend").text();
    ASSERT_EQ(View().LegendEntries().size(), 4u);  // the check's three and the highlight
    for (const LegendEntry& entry : View().LegendEntries()) {
        EXPECT_TRUE(legend.contains(QString::fromStdString(entry.text).toHtmlEscaped()))
            << entry.text;
    }
}

TEST_F(Level3dWindowTest, AClickAtAProjectedPointNamesItAndShowsItInTheUvWindow) {
    const QPoint door = CentreOf(6);
    QMouseEvent move(QEvent::MouseMove, door, gl_->mapToGlobal(door), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(gl_, &move);
    EXPECT_EQ(Find<QLabel>(*level_, "lblPointer").text(),
              QStringLiteral("3_door - Lightmap_1 - chart 1"));
    QTest::mouseClick(gl_, Qt::LeftButton, Qt::NoModifier, door);
    auto* uv = window_->findChild<UvLayoutWindow*>();
    ASSERT_NE(uv, nullptr);
    EXPECT_TRUE(uv->isVisible());
    EXPECT_EQ(window_->Commands().UvPages().CurrentPage(), 1);
    EXPECT_EQ(window_->Commands().UvPages().HighlightedChart(), 1);

    // Page 0's culprit chosen in the UV window: both materials highlighted in 3D.
    Find<QSpinBox>(*uv, "spnLightmap").setValue(0);
    auto& culprits = Find<QListWidget>(*uv, "lstCulprits");
    ASSERT_EQ(culprits.count(), 1);
    EXPECT_TRUE(culprits.item(0)->text().startsWith(QStringLiteral("0_floor + 1_wall")));
    culprits.setCurrentRow(0);
    EXPECT_EQ(View().Highlight().materialA, 0u);
    EXPECT_EQ(View().Highlight().materialB, 1u);
}

TEST_F(Level3dWindowTest, TheKeyboardAloneFramesAndMovesTheView) {
    gl_->setFocus();
    // A copy, so that the moves below leave the starting values to compare with.
    const OrbitCamera framed = View().Camera();
    const QImage before = gl_->grabFramebuffer();
    for (const Qt::Key key : {Qt::Key_W, Qt::Key_A, Qt::Key_E}) QTest::keyClick(gl_, key);
    EXPECT_NE(View().Camera().target, framed.target);
    EXPECT_NE(gl_->grabFramebuffer(), before);
    // Home has to bring back the starting target, distance and picture exactly, with no tolerance.
    QTest::keyClick(gl_, Qt::Key_Home);
    EXPECT_EQ(View().Camera().target, framed.target);
    EXPECT_EQ(View().Camera().distance, framed.distance);
    EXPECT_EQ(gl_->grabFramebuffer(), before);
}

}  // namespace
}  // namespace quarvel
