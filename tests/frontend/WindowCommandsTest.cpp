// What the window's commands do, driven as a user drives a window, with its prompts, messages,
// list and bar answered by a script.

#include "frontend/CommandsFixture.h"

namespace quarvel {
namespace {

using namespace quarvel::testing;

// One answered File > Open... is followed through everything it touches: the prompt's texts, the
// list, the loaded tag and the path kept for later prompts.
TEST_F(WindowCommandsTest, OpenListsNamesInLoaderOrder) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(tag);

    EXPECT_EQ(list.shown, kFourNames);
    // An ASSERT, because the next line indexes the first prompt and would read past an empty
    // vector.
    ASSERT_EQ(prompter.asked.size(), 1u);
    const testing::AskedPrompt& prompt = prompter.asked[0];
    EXPECT_EQ(prompt.kind, PromptKind::Open);
    EXPECT_EQ(prompt.title, "Open BSP Tag");
    EXPECT_EQ(prompt.filter.description, "Structure BSP Tags (*.scenario_structure_bsp)");
    EXPECT_EQ(prompt.filter.pattern, "*.scenario_structure_bsp");
    // Nothing has been chosen before in this test, so there is no name to offer yet. Later tests
    // show the name filled in once a path has been chosen.
    EXPECT_EQ(prompt.initialName, "");
    EXPECT_TRUE(messages.warnings.empty());
    // Opening leaves the progress bar alone; it is the conversion that moves it.
    EXPECT_TRUE(bar.shown.empty());
    // Checked with an ASSERT, since the next line follows the pointer.
    ASSERT_NE(commands->Loaded(), nullptr);
    EXPECT_EQ(commands->Loaded()->set.totalMaterialCount, 4);
    EXPECT_EQ(commands->LoadedPath(), tag);
    EXPECT_EQ(commands->Dialog().FileName(), tag);
}

TEST_F(WindowCommandsTest, CancelledOpenEmptiesListAndKeepsEarlierTag) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(tag);
    ASSERT_EQ(list.shown.size(), 4u);

    // An optional, so that a prompt that never appeared fails the check below: an empty optional
    // is not equal to 0, whereas a plain counter starting at 0 would pass.
    std::optional<std::size_t> namesWhilePromptShown;
    prompter.whileShown = [&] { namesWhilePromptShown = list.shown.size(); };
    // An empty answer stands for the user cancelling. The hook above runs while the prompt is up,
    // so it shows that the list is emptied before the user answers and not as a result of the
    // cancel.
    Open(std::nullopt);
    // The hook is removed here so that the Save prompt raised by the conversion below does not run
    // it again.
    prompter.whileShown = nullptr;
    EXPECT_EQ(namesWhilePromptShown, 0u);
    EXPECT_TRUE(list.shown.empty());
    // The one showing is from the first open. The cancelled open clears the list but does not fill
    // it again, even with the names of the tag it keeps.
    EXPECT_EQ(list.shows, 1);

    // The list is empty, yet the earlier tag still converts, so an empty list does not mean that
    // no tag is loaded. The name is given without an extension and the file gets ".obj" added.
    Convert(InDir("mesh"));
    EXPECT_EQ(FileContents(dir / "mesh.obj"), CoreText(tag).text);
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(WindowCommandsTest, CancelledSaveWritesNothing) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(tag);
    Convert(std::nullopt);

    // The first prompt recorded is Open's and the second is Save's. The size is asserted before
    // the second is read.
    ASSERT_EQ(prompter.asked.size(), 2u);
    const testing::AskedPrompt& prompt = prompter.asked[1];
    EXPECT_EQ(prompt.kind, PromptKind::Save);
    EXPECT_EQ(prompt.title, "Save Mesh");
    EXPECT_EQ(prompt.filter.description, "Wavefront Object (*.obj*)");
    EXPECT_EQ(prompt.filter.pattern, "*.obj*");
    // The proposal is the tag's full path as it was opened, with no ".obj" on it yet.
    EXPECT_EQ(prompt.initialName, tag);
    // Listing the whole folder also catches an empty or temporary file left behind, which a check
    // for one output name would miss.
    EXPECT_THAT(DirEntries(), ElementsAre("hall.scenario_structure_bsp"));
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(WindowCommandsTest, ProgressFollowsLightmaps) {
    // One lightmap is the case where the first and the full value coincide. The last case converts
    // five lightmaps first, which leaves the bar at 5, so the next run has to start again at 1
    // with a maximum of 2.
    const struct {
        int convertedBefore;  // lightmaps of a tag converted first, 0 for none
        int lightmaps;
    } cases[] = {{0, 1}, {0, 3}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lightmaps) + " lightmaps after " +
                     std::to_string(c.convertedBefore));
        if (c.convertedBefore > 0) {
            Open(WriteTag("before.scenario_structure_bsp", TagWithLightmaps(c.convertedBefore)));
            // The save is cancelled, and still the bar reaches its full value: progress comes from
            // building the mesh, which does not depend on a file being accepted.
            Convert(std::nullopt);
            EXPECT_EQ(bar.value, c.convertedBefore);
        }
        Open(WriteTag("hall.scenario_structure_bsp", TagWithLightmaps(c.lightmaps)));
        // The recorder lives across the cases of the loop. It is cleared after the open and just
        // before the conversion, so that the checks below see the values of this conversion alone.
        bar.shown.clear();
        Convert(std::nullopt);

        // The bar takes the first value and the full one, and between them rising values at
        // its pace, each with the tag's lightmap count as its maximum.
        ASSERT_GE(bar.shown.size(), c.lightmaps > 1 ? 2u : 1u);
        // With three lightmaps the record starts at (1, 3) and ends at (3, 3), while (2, 3) may or
        // may not appear. With one lightmap the front and the back are the same entry, (1, 1).
        EXPECT_EQ(bar.shown.front(), std::make_pair(1, c.lightmaps));
        EXPECT_EQ(bar.shown.back(), std::make_pair(c.lightmaps, c.lightmaps));
        // Each entry is compared with the one before it, so the loop starts at 1 and does nothing
        // for a single entry. The comparison is strict: a value shown twice fails.
        for (std::size_t at = 1; at < bar.shown.size(); ++at) {
            EXPECT_LT(bar.shown[at - 1].first, bar.shown[at].first);
            EXPECT_EQ(bar.shown[at].second, c.lightmaps);
        }
        EXPECT_EQ(bar.maximum, c.lightmaps);
        EXPECT_EQ(bar.value, c.lightmaps);
    }
}

TEST_F(WindowCommandsTest, SaveProposesTagPathAndReplacesFileBesideIt) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    // An older file already stands where the output will go, so the conversion has to replace its
    // contents.
    fixture::WriteFile(InDir("hall.scenario_structure_bsp.obj"), {'o', 'l', 'd'});
    Open(tag);

    // The extension is added to the whole name, not put in place of the tag's own. Accepting
    // "hall.scenario_structure_bsp" therefore writes "hall.scenario_structure_bsp.obj" and leaves
    // the tag itself untouched.
    Convert(tag);  // accepts the proposed name
    EXPECT_EQ(prompter.asked.back().initialName, tag);
    EXPECT_EQ(FileContents(dir / "hall.scenario_structure_bsp.obj"), CoreText(tag).text);
    EXPECT_THAT(DirEntries(),
                ElementsAre("hall.scenario_structure_bsp", "hall.scenario_structure_bsp.obj"));
    // One Open and one Save. Replacing the old file raises no further prompt here, and no warning
    // either.
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(messages.warnings.empty());
}

// Both prompts share one kept name: whatever was chosen last in either is offered by the next,
// whichever kind that is.
TEST_F(WindowCommandsTest, NameChosenInSaveIsOfferedByNextOpen) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(tag);
    Convert(InDir("mesh"));
    EXPECT_TRUE(fs::exists(dir / "mesh.obj"));

    Open(std::nullopt);
    EXPECT_EQ(prompter.asked.back().kind, PromptKind::Open);
    // The name comes back as it was typed, without the ".obj" that the written file carries.
    EXPECT_EQ(prompter.asked.back().initialName, InDir("mesh"));
    EXPECT_TRUE(list.shown.empty());

    // The cancel neither loaded anything nor forgot the name.
    Convert(std::nullopt);
    EXPECT_EQ(prompter.asked.back().initialName, InDir("mesh"));
    // The bar's maximum is the lightmap count of the tag being converted, so 2 shows that the
    // four-material tag was still loaded after the cancel.
    EXPECT_EQ(bar.maximum, 2);
    EXPECT_TRUE(messages.warnings.empty());
}

// A file dropped on the window opens as File > Open... would, with its path in place of the
// prompt's answer.
TEST_F(WindowCommandsTest, DroppedFileOpensWithoutPromptAndBecomesTheKeptName) {
    const std::string first = WriteTag("first.scenario_structure_bsp", fixture::SmallTriangleTag());
    const std::string dropped = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(first);
    ASSERT_EQ(list.shown.size(), 1u);

    // The first open has cleared the list too, so the test counts from here and expects one more
    // clear.
    int clearsBefore = list.clears;
    commands->OpenPath(dropped);
    EXPECT_EQ(list.clears, clearsBefore + 1);
    EXPECT_EQ(list.shown, kFourNames);
    // The single prompt is the one that opened the first tag; the drop added none.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(commands->LoadedPath(), dropped);
    EXPECT_EQ(commands->Dialog().FileName(), dropped);

    Convert(std::nullopt);
    EXPECT_EQ(prompter.asked.back().initialName, dropped);
    EXPECT_EQ(bar.maximum, 2);  // the dropped tag's two lightmaps
    EXPECT_TRUE(messages.warnings.empty());
}

// Both ways of opening fail alike: the file named with the core's reason, the list empty, the
// earlier tag still the one converted, and the failed path the one offered next.
TEST_F(WindowCommandsTest, FailedOpenNamesFileAndKeepsEarlierTag) {
    // A folder with a tag's extension exists, so it gets past a check for a missing file and fails
    // with a reason of its own.
    fs::create_directory(dir / "folder.scenario_structure_bsp");
    // The lightmap count is the four bytes at offset 324. A file of 325 bytes holds only the first
    // of them and so ends inside a field.
    fixture::WriteFile(InDir("short.scenario_structure_bsp"), std::vector<std::uint8_t>(325, 0));
    const std::string earlier = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());

    // `refused`: the contents were refused, so the reason first says the file is no tag.
    const struct {
        const char* name;
        const char* reasonPart;
        bool refused;
    } files[] = {
        {"missing.scenario_structure_bsp", kNoSuchFile, false},
        {"folder.scenario_structure_bsp", testing::kReadingAFolderReason.c_str(), false},
        {"short.scenario_structure_bsp", "cut off by the end of the file", true},
    };
    // Both ways take the test and a path, so the loop below runs the same checks on each of the
    // six pairs of way and file.
    const struct {
        const char* name;
        std::function<void(WindowCommandsTest&, const std::string&)> open;
    } ways[] = {
        {"File > Open...", [](WindowCommandsTest& t, const std::string& path) { t.Open(path); }},
        {"dropped",
         [](WindowCommandsTest& t, const std::string& path) { t.commands->OpenPath(path); }},
    };
    for (const auto& way : ways) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(way.name) + " " + file.name);
            const std::string failing = InDir(file.name);
            // Each round starts from a tag that opened well. This fills the list again and makes
            // its path the kept name, so the empty list and the changed name seen below are the
            // work of the failing open.
            Open(earlier);
            // Warnings of the round before are dropped, so that exactly one is expected from this
            // open.
            messages.warnings.clear();
            way.open(*this, failing);

            ASSERT_EQ(messages.warnings.size(), 1u);
            const Warning& warning = messages.warnings[0];
            EXPECT_EQ(warning.text, "Cannot open the tag.");
            EXPECT_EQ(warning.path, failing);
            EXPECT_THAT(warning.reason, HasSubstr(file.reasonPart));
            // For a refused file this is the fixed text followed by ": ". For the others it is
            // empty, and then the StartsWith check below holds for any reason and asks nothing.
            const std::string told = file.refused ? std::string(kNotATagText) + ": " : "";
            EXPECT_THAT(warning.reason, StartsWith(told));
            // What is left after the prefix has to be word for word the message the core throws
            // for the same path. With an empty prefix the whole reason is compared.
            EXPECT_THAT([&] { CoreLoad(failing); },
                        ThrowsMessage<QuarvelError>(StrEq(warning.reason.substr(told.size()))));
            EXPECT_TRUE(list.shown.empty());
            EXPECT_EQ(commands->LoadedPath(), earlier);

            Convert(InDir("mesh"));
            // The kept name and the loaded tag part ways here: the prompt offers the path that
            // failed, while the mesh is made from the earlier tag.
            EXPECT_EQ(prompter.asked.back().initialName, failing);
            EXPECT_EQ(FileContents(dir / "mesh.obj"), CoreText(earlier).text);
            // Still the warning of the failed open; the conversion added none.
            EXPECT_EQ(messages.warnings.size(), 1u);
        }
    }
}

// Stands in for the window and records what it is asked to show. The tag is kept as a pointer, so
// that tests can check that it is the very tag the commands hold, and the title as a string of its
// own.
class RecordedPresenter final : public UvLayoutPresenter {
public:
    std::vector<std::pair<const LoadedTag*, std::string>> shown;  // tag, title
    int redraws = 0;
    bool outOfMemory = false;
    void ShowUvLayout(UvPageModel& pages) override {
        // Thrown before anything is recorded, as a window that could not be made would leave no
        // trace.
        if (outOfMemory) throw std::bad_alloc();
        shown.emplace_back(pages.Tag(), pages.Title());
    }
    void RedrawUvLayout(UvPageModel&) override { ++redraws; }
};

TEST_F(WindowCommandsTest, UvLayoutShowsTheLoadedTagAndSaysSoWhenNone) {
    RecordedPresenter presenter;
    commands->SetUvLayoutPresenter(presenter);
    // With no tag loaded the presenter is not called at all, and a warning takes the place of the
    // window.
    commands->ViewUvLayout();
    EXPECT_TRUE(presenter.shown.empty());
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_THAT(messages.warnings[0].text, HasSubstr("Open a structure BSP tag first"));
    // No file is at fault, so the path stays empty.
    EXPECT_EQ(messages.warnings[0].path, "");
    messages.warnings.clear();

    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    Open(tag);
    Open(std::nullopt);  // a cancelled open keeps the tag
    commands->ViewUvLayout();
    ASSERT_EQ(presenter.shown.size(), 1u);
    // The pointers are compared, not the contents: the layout shows the loaded tag itself.
    EXPECT_EQ(presenter.shown[0].first, commands->Loaded());
    // The title carries the file's name alone, without its folder.
    EXPECT_EQ(presenter.shown[0].second, "UV Layout - hall.scenario_structure_bsp");
    EXPECT_EQ(commands->UvPages().CurrentPage(), 0);
    EXPECT_TRUE(messages.warnings.empty());

    presenter.outOfMemory = true;
    // Closed first, so that the view that runs out of memory is one opening the window anew.
    commands->UvPages().Close();
    commands->ViewUvLayout();
    ASSERT_EQ(messages.warnings.size(), 1u);
    // The exception does not escape the command. It becomes a warning that names the loaded tag's
    // path.
    EXPECT_EQ(messages.warnings[0].path, tag);
    EXPECT_EQ(messages.warnings[0].reason, "not enough memory");
    EXPECT_FALSE(commands->UvPages().IsOpen());  // a window that never showed holds no tag
}

// After another open, an open UV window follows the new tag from its first page; a closed one
// stays closed; a failed open changes nothing; View > UV Layout... on the shown tag keeps the
// page.
TEST_F(WindowCommandsTest, UvLayoutFollowsTheTagOpenedNext) {
    RecordedPresenter presenter;
    commands->SetUvLayoutPresenter(presenter);
    const std::string hall = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    const std::string three = WriteTag("three.scenario_structure_bsp", TagWithLightmaps(3));
    Open(hall);
    commands->ViewUvLayout();
    // Moves off the first page, so that keeping the page and going back to the first can be told
    // apart in the checks below.
    commands->UvPages().ChoosePage(1);
    commands->ViewUvLayout();
    EXPECT_EQ(commands->UvPages().CurrentPage(), 1);

    // The failed open must neither redraw nor turn the page, and the pages must still point at the
    // tag the commands hold.
    commands->OpenPath(InDir("missing.scenario_structure_bsp"));
    EXPECT_EQ(presenter.redraws, 0);
    EXPECT_EQ(commands->UvPages().CurrentPage(), 1);
    EXPECT_EQ(commands->UvPages().Tag(), commands->Loaded());

    commands->OpenPath(three);
    // The new tag reaches an open window as a redraw, not as another call to show it.
    EXPECT_EQ(presenter.redraws, 1);
    EXPECT_EQ(commands->UvPages().Tag(), commands->Loaded());
    EXPECT_EQ(commands->UvPages().Title(), "UV Layout - three.scenario_structure_bsp");
    EXPECT_EQ(commands->UvPages().PageCount(), 3);
    // The page had been 1, which the new tag has as well, so 0 shows that it was reset and not
    // merely kept in range.
    EXPECT_EQ(commands->UvPages().CurrentPage(), 0);

    commands->UvPages().Close();  // the user closes the window
    commands->OpenPath(hall);
    EXPECT_EQ(presenter.redraws, 1);
    EXPECT_FALSE(commands->UvPages().IsOpen());
    // The two showings are the two View > UV Layout... calls above. Opening the tag again did not
    // bring the closed window back.
    EXPECT_EQ(presenter.shown.size(), 2u);
}

// The program's arguments: one tag opens as a dropped one; none opens nothing; several are
// refused, since the window shows one tag.
TEST_F(WindowCommandsTest, CommandLineOpensOneTag) {
    const std::string tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    // The first argument is the program's own name and does not count as a file.
    commands->OpenArguments({"quarvel"});
    EXPECT_EQ(commands->Loaded(), nullptr);
    EXPECT_TRUE(messages.warnings.empty());

    // The same path twice still counts as two files, and then neither is opened.
    commands->OpenArguments({"quarvel", tag, tag});
    EXPECT_EQ(commands->Loaded(), nullptr);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text,
              "Name one tag to open: 2 files were named on the command line.");
    messages.warnings.clear();

    commands->OpenArguments({"quarvel", tag});
    EXPECT_EQ(list.shown, kFourNames);
    EXPECT_EQ(commands->LoadedPath(), tag);
    EXPECT_EQ(commands->Dialog().FileName(), tag);
    EXPECT_TRUE(prompter.asked.empty());
}

// The rule yields a path only for a single, non-empty entry. No entry, several entries or an empty
// one give no path, and no first file is picked out of several.
TEST(DroppedTagRule, TakesExactlyOneLocalFile) {
    EXPECT_EQ(DroppedTag({"/levels/hall.scenario_structure_bsp"}),
              std::optional<std::string>("/levels/hall.scenario_structure_bsp"));
    EXPECT_EQ(DroppedTag({}), std::nullopt);
    EXPECT_EQ(DroppedTag({"/a.tag", "/b.tag"}), std::nullopt);
    EXPECT_EQ(DroppedTag({""}), std::nullopt);  // no local file
}

TEST(WarningTextRule, NamesThePathWithTheSystemsSeparators) {
#ifdef _WIN32
    // The path is passed with forward slashes and shown with backslashes. The two escaped bytes
    // are one letter in UTF-8 and have to come through unchanged.
    EXPECT_EQ(WarningText({"Cannot open the tag.", "C:/levels/h\xC3\xA4ll.tag", "not a tag"}),
              "Cannot open the tag.\n\nC:\\levels\\h\xC3\xA4ll.tag: not a tag");
#else
    EXPECT_EQ(WarningText({"Cannot open the tag.", "/levels/h\xC3\xA4ll.tag", "not a tag"}),
              "Cannot open the tag.\n\n/levels/h\xC3\xA4ll.tag: not a tag");
#endif
    // With path and reason empty only the text is left, without the blank line or the colon that
    // would join them to it.
    EXPECT_EQ(WarningText({"Open a structure BSP tag first.", "", ""}),
              "Open a structure BSP tag first.");
}

// Names by global index across lightmaps, empty ones among them, read from the table itself.
TEST(MaterialNamesTest, IndexesAcrossLightmapsInTableOrder) {
    LightmapSet set;
    const std::vector<std::vector<std::string>> lightmaps = {{},      {"0_a", "1_b"},        {}, {},
                                                             {"2_c"}, {"3_d", "4_e", "5_f"}, {}};
    for (const auto& names : lightmaps) {
        // The reference is used only until the next lightmap is added, which may move the ones
        // before it.
        Lightmap& lightmap = set.lightmaps.emplace_back();
        for (const std::string& name : names) {
            lightmap.materials.push_back(LightmapMaterial{.displayName = name});
        }
    }
    const MaterialNames names(set);
    ASSERT_EQ(names.size(), 6u);
    std::vector<std::string> read;
    for (std::size_t i = 0; i < names.size(); ++i) read.push_back(names[i]);
    EXPECT_THAT(read, ElementsAre("0_a", "1_b", "2_c", "3_d", "4_e", "5_f"));
    // Lightmap 1 holds the indexes 0 and 1, lightmap 4 holds 2, and lightmap 5 holds 3 to 5, so
    // index 4 is the second material of lightmap 5. Comparing addresses shows that the names are
    // not copied: the set has to outlive the object that reads it.
    EXPECT_EQ(&names[4], &set.lightmaps[5].materials[1].displayName);
    // The index just past the end throws, although an empty lightmap still follows the last name.
    EXPECT_THROW(names[6], std::out_of_range);

    // A named object and not a temporary, since the names are read from the set itself.
    const LightmapSet empty;
    const MaterialNames none(empty);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_THROW(none[0], std::out_of_range);
}

}  // namespace
}  // namespace quarvel
