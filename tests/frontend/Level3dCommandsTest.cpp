// View > Level 3D... and the links between the two windows, through the window's commands
// that every front end drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fixture/TagBuilder.h"
#include "frontend/ScriptedWindow.h"
#include "frontend/WindowCommands.h"
#include "scene/SceneTag.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

// Counts what each window was asked to do.
class RecordedWindows final : public UvLayoutPresenter, public Level3dPresenter {
public:
    int uvShown = 0, uvRedrawn = 0, levelShown = 0, levelRedrawn = 0;
    void ShowUvLayout(UvPageModel&) override { ++uvShown; }
    void RedrawUvLayout(UvPageModel&) override { ++uvRedrawn; }
    void ShowLevel3d(LevelViewModel&) override { ++levelShown; }
    void RedrawLevel3d(LevelViewModel&) override { ++levelRedrawn; }
};

class Level3dCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("quarvel-level3d-" + std::to_string(random()) + ".scenario_structure_bsp");
        fixture::WriteFile(path_.string(), fixture::BuildTagBytes(testing::SceneTag()));
        commands_.SetUvLayoutPresenter(windows_);
        commands_.SetLevel3dPresenter(windows_);
    }
    void TearDown() override { fs::remove(path_); }
    void OpenTag() {
        prompter_.answers.push_back(path_.string());
        commands_.Open();
    }

    fs::path path_;
    testing::ScriptedPrompter prompter_;
    testing::RecordedWarnings messages_;
    testing::RecordedList list_;
    testing::RecordedBar bar_;
    WindowCommands commands_{list_, bar_, prompter_, messages_};
    RecordedWindows windows_;
};

TEST_F(Level3dCommandsTest, ShowsTheLoadedTagFollowsTheNextAndSaysSoWhenNone) {
    commands_.ViewLevel3d();
    EXPECT_EQ(windows_.levelShown, 0);
    ASSERT_EQ(messages_.warnings.size(), 1u);
    EXPECT_EQ(messages_.warnings[0].text.rfind("Open a structure BSP tag first", 0), 0u);

    OpenTag();
    commands_.ViewLevel3d();
    EXPECT_EQ(windows_.levelShown, 1);
    EXPECT_EQ(commands_.LevelView().Tag(), commands_.Loaded());
    EXPECT_EQ(commands_.LevelView().Mesh()->TriangleCount(), 8u);
    // Opened again, the open window follows the new load; once closed, it stays closed.
    OpenTag();
    EXPECT_EQ(windows_.levelRedrawn, 1);
    EXPECT_EQ(commands_.LevelView().Tag(), commands_.Loaded());
    commands_.LevelView().Close();
    OpenTag();
    EXPECT_EQ(windows_.levelRedrawn, 1);
    EXPECT_FALSE(commands_.LevelView().IsOpen());
}

TEST_F(Level3dCommandsTest, LinksOpenAndRedrawTheOtherWindow) {
    OpenTag();
    commands_.ViewLevel3d();
    LevelViewModel& view = commands_.LevelView();
    LevelPick door;
    door.page = 1;
    door.chart = 1;
    door.material = 3;
    // The UV window is closed: the pick opens it on the page, the chart highlighted.
    commands_.ShowPickOnUvPage(door);
    EXPECT_EQ(windows_.uvShown, 1);
    EXPECT_EQ(commands_.UvPages().CurrentPage(), 1);
    EXPECT_EQ(commands_.UvPages().HighlightedChart(), 1);
    // Open now: the next pick redraws it.
    door.chart = 0;
    commands_.ShowPickOnUvPage(door);
    EXPECT_EQ(windows_.uvShown, 1);
    EXPECT_EQ(windows_.uvRedrawn, 1);
    EXPECT_EQ(commands_.UvPages().HighlightedChart(), 0);

    commands_.UvPointerMoved();
    EXPECT_EQ(view.Highlight().chart, 2u);  // page 1's chart 0, after page 0's two
    EXPECT_EQ(windows_.levelRedrawn, 1);

    commands_.UvPages().ChoosePage(0);
    commands_.ChooseUvCulprit(0);
    EXPECT_EQ(view.Highlight().materialA, 0u);
    EXPECT_EQ(view.Highlight().materialB, 1u);
    EXPECT_EQ(windows_.uvRedrawn, 2);
    EXPECT_EQ(windows_.levelRedrawn, 2);
}

}  // namespace
}  // namespace quarvel
