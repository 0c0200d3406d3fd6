// The window commands when a step fails: nothing to convert, a save or a build that fails.

#include "frontend/CommandsFixture.h"

namespace quarvel {
namespace {

using namespace quarvel::testing;

// The cases share one fixture and run in table order: the first needs a window where nothing was
// opened yet, the second then opens a tag whose lightmap list is empty. Both must end in the same
// warning, with no path, no prompt and an untouched bar.
TEST_F(WindowCommandsTest, ConvertWithNothingToConvertWarns) {
    const struct {
        const char* name;
        std::function<void(WindowCommandsTest&)> prepare;
    } cases[] = {
        {"no tag loaded", [](WindowCommandsTest&) {}},
        {"tag without lightmaps",
         [](WindowCommandsTest& t) {
             t.Open(t.WriteTag("empty.scenario_structure_bsp", fixture::Tag{}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        // Opening the tag must be silent, so that the one warning counted below can only come from
        // Convert.
        ASSERT_TRUE(messages.warnings.empty());
        // The prompter's record grows over the cases, so the count is compared with the one taken
        // here, not with zero.
        const std::size_t promptsBefore = prompter.asked.size();

        commands->Convert();
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text,
                  "Open a structure BSP tag with at least one lightmap first.");
        EXPECT_EQ(messages.warnings[0].path, "");
        EXPECT_EQ(prompter.asked.size(), promptsBefore);
        // 100 is the maximum a RecordedBar starts with; a build announcing its own count would
        // replace it.
        EXPECT_EQ(bar.maximum, 100);
        EXPECT_TRUE(bar.shown.empty());
        messages.warnings.clear();
    }
}

// Each case gets a folder of its own, makes the save fail there, and then checks three things: the
// warning's path and reason, the folder's entries, and the contents that were there before.
TEST_F(WindowCommandsTest, FailedSaveNamesPathAndReason) {
    // Each case prepares its folder and returns what lasts while the save runs.
    using Guard = std::shared_ptr<void>;
    const struct {
        const char* name;
        const char* chosen;
        // The path the warning must name: the chosen name with .obj added, so "mesh" becomes
        // "mesh.obj".
        const char* target;
        const char* reasonPart;
        std::function<Guard(const fs::path&)> prepare;
        const char* keptFile;  // inside the target, which is then a folder; else the target
                               // keeps the bytes "old"
    } cases[] = {
        {"missing folder", "no folder/mesh", "no folder/mesh.obj", kNoSuchFile,
         [](const fs::path& d) {
             // Lies beside the missing folder, not in it, and gives the last check of this case a
             // file to find unchanged.
             fixture::WriteFile(Utf8(d / "mesh.obj"), {'o', 'l', 'd'});
             return Guard();
         },
         nullptr},
        {"folder in the way", "mesh", "mesh.obj", testing::kSavingOverAFolderReason.c_str(),
         [](const fs::path& d) {
             fs::create_directory(d / "mesh.obj");
             // Lets the end of the test tell that the folder was neither emptied nor replaced by a
             // file.
             fixture::WriteFile(Utf8(d / "mesh.obj" / "kept"), {'k'});
             return Guard();
         },
         "kept"},
#ifndef _WIN32
        {"write refused over an existing file", "mesh", "mesh.obj", "File too large",
         [](const fs::path& d) {
             fixture::WriteFile(Utf8(d / "mesh.obj"), {'o', 'l', 'd'});
             // The old file is written before the limit starts. A shared_ptr<void> still destroys
             // the object as the FileSizeLimit it was made as.
             return Guard(std::make_shared<FileSizeLimit>(64));
         },
         nullptr},
#endif
    };
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    // Built before any guard is in force, for saving the same text directly further down.
    const std::string mesh = CoreText(tag).text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseDir = dir / c.name;
        fs::create_directory(caseDir);
        // Must stay a named local: it lasts to the end of the pass and so covers both the
        // command's save and the direct one.
        const Guard guard = c.prepare(caseDir);
        // Sorted because a directory iterator promises no order; two listings of the same folder
        // could otherwise differ.
        const auto entriesBefore = [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(caseDir)) names.push_back(Utf8(e.path()));
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> before = entriesBefore();
        Open(tag);
        // The previous case leaves its warning behind, and it would be counted with this one's.
        messages.warnings.clear();
        Convert(Utf8(caseDir / fs::u8path(c.chosen)));

        ASSERT_EQ(messages.warnings.size(), 1u);
        const Warning& warning = messages.warnings[0];
        EXPECT_EQ(warning.text, "Cannot save the mesh.");
        EXPECT_EQ(warning.path, Utf8(caseDir / fs::u8path(c.target)));
        EXPECT_THAT(warning.reason, HasSubstr(c.reasonPart));
        // The core, saving the same text there, gives the same reason.
        EXPECT_THAT([&] { SaveObjFile(warning.path, mesh); },
                    ThrowsMessage<FileError>(StrEq(warning.reason)));
        // Compared after both saves, so a leftover of either would show.
        EXPECT_EQ(entriesBefore(), before);  // no file half written, nothing left behind
        if (c.keptFile) {
            EXPECT_EQ(FileContents(caseDir / "mesh.obj" / c.keptFile), "k");
        } else {
            EXPECT_EQ(FileContents(caseDir / "mesh.obj"), "old");
        }
    }
}

TEST_F(WindowCommandsTest, LinesLeftOutAreReportedAfterWriting) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", TagThatEndsEarly());
    const ObjText core = CoreText(tag);
    // Without a line left out, the test would prove nothing about the warning.
    ASSERT_GT(core.linesLeftOut, 0);
    Open(tag);
    Convert(InDir("mesh"));

    EXPECT_EQ(FileContents(dir / "mesh.obj"), core.text);
    ASSERT_EQ(messages.warnings.size(), 1u);
    const Warning& warning = messages.warnings[0];
    EXPECT_EQ(warning.text, "The mesh was saved without some of its lines.");
    EXPECT_EQ(warning.path, InDir("mesh.obj"));
    EXPECT_THAT(warning.reason, StartsWith(std::to_string(core.linesLeftOut) + " lines left out"));
}

// The build runs before the prompt, so when it throws, the user is never asked for a name and the
// folder still holds the tag alone.
TEST_F(WindowCommandsTest, FailedBuildWarnsWithoutPrompt) {
    const struct {
        const char* name;
        std::function<fixture::Tag()> tag;
        std::function<MeshBuilder()> builder;
        // The reason the user reads, or empty for the core's own refusal of the tag.
        const char* reason;
    } cases[] = {
        {"over the text budget", TagOverTheTextBudget, DefaultMeshBuilder, ""},
        {"out of memory", fixture::FourMaterialTag,
         [] {
             return MeshBuilder(
                 [](const TagImage&, const LightmapSet&, ProgressSink& progress) -> ObjText {
                     // Reports 1 of 1 before throwing, so the failure comes when progress has
                     // already been shown.
                     progress.SetMaximum(1);
                     progress.SetValue(1);
                     throw std::bad_alloc();
                 });
         },
         "not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseDir = dir / c.name;
        fs::create_directory(caseDir);
        const std::string tag = Utf8(caseDir / "hall.scenario_structure_bsp");
        fixture::WriteFile(tag, fixture::BuildTagBytes(c.tag()));
        UseBuilder(c.builder());
        Open(tag);
        // Even the tag over the budget opens without a warning; its refusal comes only with
        // Convert.
        ASSERT_TRUE(messages.warnings.empty());
        const std::size_t promptsBefore = prompter.asked.size();
        commands->Convert();

        ASSERT_EQ(messages.warnings.size(), 1u);
        const Warning& warning = messages.warnings[0];
        EXPECT_EQ(warning.text, "Cannot convert the tag.");
        EXPECT_EQ(warning.path, tag);
        // Tests the first character: an empty reason selects the comparison with the core's own
        // message.
        if (*c.reason) {
            EXPECT_EQ(warning.reason, c.reason);
        } else {
            // The window puts this text and ": " before the core's message; cutting off that many
            // characters leaves what CoreText throws for the same tag.
            const std::string told = std::string(kNotATagText) + ": ";
            EXPECT_THAT(warning.reason, StartsWith(told));
            EXPECT_THAT([&] { CoreText(tag); },
                        ThrowsMessage<TagRefused>(StrEq(warning.reason.substr(told.size()))));
        }
        EXPECT_EQ(prompter.asked.size(), promptsBefore);
        EXPECT_EQ(fs::directory_iterator(caseDir)->path().filename(),
                  "hall.scenario_structure_bsp");
        // A default-constructed iterator is the end, so the distance is the number of entries.
        EXPECT_EQ(std::distance(fs::directory_iterator(caseDir), fs::directory_iterator()), 1);
        messages.warnings.clear();
    }
}

// Shows what it was handed, or fails the way showing a window can.

}  // namespace
}  // namespace quarvel
