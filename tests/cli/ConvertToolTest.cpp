// quarvel-convert turning tags into OBJ files: where it writes, what it reports, and how it fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ConvertToolCommon.h"
#include "cli/ToolRunner.h"
#include "errors/Errors.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#ifndef _WIN32
#include "fixture/WithoutRootPowers.h"
#endif
#include "loader/LoadedTag.h"

namespace quarvel {
namespace {

using fixture::kSmallTriangleObj;
#ifdef _WIN32
using testing::kAccessDeniedReason;
#endif

// With no -o, ".obj" is added to the tag's whole name and its own extension stays, so
// hall.scenario_structure_bsp gives hall.scenario_structure_bsp.obj. Standard error must stay
// empty on success.
TEST(ConvertTool, WritesTheObjBesideTheTag) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "hall.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FileContents(tag + ".obj"), kSmallTriangleObj);
}

// The file is the one the window's Convert! writes: the same builder over the same load.
TEST(ConvertTool, OutputMatchesTheBuilder) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "big.scenario_structure_bsp", fixture::LargeTag(70000, 3));
    // An ASSERT, because without a finished conversion there is no file worth comparing below.
    ASSERT_EQ(RunConverter({"-q", tag}, folder.path()).status, 0);
    NoNames names;
    const LoadedTag loaded = LoadTag(tag, names);
    NoProgress progress;
    // A plain == inside EXPECT_TRUE keeps a mismatch from printing both texts, which are long for
    // a tag of this size.
    EXPECT_TRUE(FileContents(tag + ".obj") ==
                BuildObjText(loaded.image, loaded.set, progress).text);
}

TEST(ConvertTool, OutputOption) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    // The suffix is added unless the name already ends in .obj, in capitals or not: "mesh" becomes
    // mesh.obj, MESH.OBJ stays as typed, and "mesh.ob" is no match, so it becomes mesh.ob.obj.
    const struct {
        std::string option;
        std::string written;
    } cases[] = {{"mesh", "mesh.obj"}, {"MESH.OBJ", "MESH.OBJ"}, {"mesh.ob", "mesh.ob.obj"}};
    for (const auto& c : cases) {
        const auto run = RunConverter({"-o", folder / c.option, tag}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FileContents(folder / c.written), kSmallTriangleObj) << c.option;
    }
    // Checked after all three runs: -o replaces the default place beside the tag and does not add
    // a second copy.
    EXPECT_FALSE(fs::exists(tag + ".obj"));

    const auto toStandardOutput = RunConverter({"-o", "-", tag}, folder.path());
    EXPECT_EQ(toStandardOutput.status, 0);
    EXPECT_EQ(toStandardOutput.out, kSmallTriangleObj);
}

// Paths that are not ASCII reach the file system intact, from the command line (UTF-16 on
// Windows, where a letter outside the ANSI code page would not survive argv) through reading
// the tag to writing beside it.
TEST(ConvertTool, PathsWithLettersBeyondAscii) {
    // The folder's own name has letters beyond ASCII, so each path in this test carries them, even
    // where the file's name would not.
    TempFolder folder("\u00DCn\u00EFc\u00F8d\u00E9");
    const std::string tag =
        WriteTag(folder, "h\u00E4ll \u6728.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileContents(tag + ".obj"), kSmallTriangleObj);
    EXPECT_EQ(RunConverter({"-o", "-", tag}, folder.path()).out, kSmallTriangleObj);

    // The diagnostic has to give the path back as the same UTF-8 bytes that were passed in, since
    // it is compared with the string itself.
    const std::string missing = folder / "f\u00E9hlt.scenario_structure_bsp";
    const auto failed = RunConverter({missing}, folder.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "quarvel-convert: " + missing + ": " + kMissingFileReason + "\n");
}

#ifndef _WIN32  // Windows names no stream "/dev/stdout"; "-o -" is its way there
// "/dev/stdout" is written through the standard output the tool was given, here a file that
// the runner reads back, and keeps its name.
TEST(ConvertTool, OutputToStandardOutputByName) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", "/dev/stdout", tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kSmallTriangleObj);
    // The .obj rule of -o must not apply to this name.
    EXPECT_FALSE(fs::exists("/dev/stdout.obj"));
}
#endif

TEST(ConvertTool, ListsNamesAsUtf8Lines) {
    TempFolder folder;
    const std::string first = WriteTag(folder, "one.scenario_structure_bsp", TwoLightmapTag());
    const std::string second =
        WriteTag(folder, "two.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"--list", first, second}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The number is the lightmap's index within its tag, so it starts again at 0 for the second
    // tag. In the name, the folder part is dropped, the space becomes an underscore and the single
    // byte 0xE9 becomes UTF-8: "shaders\caf\xE9 wall" in lightmap 1 reads 1_café_wall.
    EXPECT_EQ(run.out, "0_stone_floor\n1_caf\u00E9_wall\n0_stone_floor\n");
    EXPECT_FALSE(fs::exists(first + ".obj"));
}

// A batch goes on past a bad tag, reports it in the tool's form, and exits with 1.
TEST(ConvertTool, BatchReportsEachFailureAndConvertsTheRest) {
    TempFolder folder;
    const std::string good1 =
        WriteTag(folder, "good1.scenario_structure_bsp", fixture::SmallTriangleTag());
    const std::string good2 = WriteTag(folder, "good2.scenario_structure_bsp", TwoLightmapTag());
    const std::string missing = folder / "missing.scenario_structure_bsp";
    std::vector<std::uint8_t> refusedBytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    // Overwrites the lightmap count with its largest unsigned value. The message must show it as
    // 4294967295, not as -1, and name the limit it exceeds.
    fixture::PutUInt32BE(refusedBytes, 324, 0xFFFFFFFF);
    const std::string refused = folder / "refused.scenario_structure_bsp";
    fixture::WriteFile(refused, refusedBytes);
    const std::string empty = folder / "empty.scenario_structure_bsp";
    // 400 bytes reach past the count at offset 324 but not to the end of the 712-byte fixed part,
    // so the refusal has to come from the file's length and not from the count of zero.
    fixture::WriteFile(empty, std::vector<std::uint8_t>(400, 0));

    const auto run =
        RunConverter({"-j", "3", good1, missing, refused, empty, good2}, folder.path());
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so the failures must come in the order of the
    // arguments, whichever job ends first, and the two good tags may add nothing.
    EXPECT_EQ(run.err, "quarvel-convert: " + missing + ": " + kMissingFileReason +
                           "\n"
                           "quarvel-convert: " +
                           refused + ": " + kNotATagText +
                           ": the lightmap count (offset 324) is 4294967295, above 2147483647\n"
                           "quarvel-convert: " +
                           empty + ": " + kNotATagText +
                           ": the file has 400 bytes, fewer than the 712 of a tag's fixed part, "
                           "so there is nothing to convert\n");
    EXPECT_EQ(FileContents(good1 + ".obj"), kSmallTriangleObj);
    // Only its existence is checked, because a tag of two lightmaps does not give the small
    // triangle's text.
    EXPECT_TRUE(fs::exists(good2 + ".obj"));
    for (const auto& bad : {missing, refused, empty}) EXPECT_FALSE(fs::exists(bad + ".obj")) << bad;
}

TEST(ConvertTool, WarnsAboutLinesLeftOut) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    // Takes 100 bytes off the end. The tag still loads, so the run counts as a success with a
    // warning and writes what is left.
    bytes.resize(bytes.size() - 20 * 3 - 40);  // cut inside the last vertex record
    const std::string tag = folder / "cut.scenario_structure_bsp";
    fixture::WriteFile(tag, bytes);
    const auto run = RunConverter({tag}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The size is read after the cut, so the byte named is the shortened file's length.
    EXPECT_EQ(run.err, "quarvel-convert: warning: " + tag +
                           ": 4 lines left out: the tag's data ends at byte " +
                           std::to_string(bytes.size()) + "\n");
    EXPECT_TRUE(fs::exists(tag + ".obj"));
}

TEST(ConvertTool, UsageErrorsExitWithTwo) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    // In order: no tag at all, one output for two tags, an output together with --list, an unknown
    // option, zero jobs, a job count that is no number, and an empty output name.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-o", "x.obj", tag, tag},
        {"--list", "-o", "x.obj", tag},
        {"--frobnicate", tag},
        {"-j", "0", tag},
        {"-j", "many", tag},
        {"-o", "", tag},
    };
    for (const auto& arguments : cases) {
        const auto run = RunConverter(arguments, folder.path());
        // Status 2 is kept for a command line that cannot be run; a tag that fails gives 1.
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.err.rfind("quarvel-convert: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with(testing::kUsageHint)) << run.err;
    }
    // The tag in these cases is a good one, so an OBJ beside it would mean that work began before
    // the arguments were checked.
    EXPECT_FALSE(fs::exists(tag + ".obj"));
    EXPECT_FALSE(fs::exists(folder / "x.obj"));
}

TEST(ConvertTool, HelpAndVersion) {
    TempFolder folder;
    const auto version = RunConverter({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quarvel-convert 1.00\n");
    const auto help = RunConverter({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, unlike the hint after a usage
    // error. TAG is the operand's name in the text.
    for (const char* option : {"-o", "--list", "-j", "-q", "--version", "TAG"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(ConvertTool, SaveIntoAMissingFolderIsAnError) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    const auto run = RunConverter({"-o", folder / "no-such-folder/mesh.obj", tag}, folder.path());
    EXPECT_EQ(run.status, 1);
    // The message names the output path and not the tag, and the missing folder is not created.
    EXPECT_EQ(run.err, "quarvel-convert: " + (folder / "no-such-folder/mesh.obj") + ": " +
                           kMissingFolderReason + "\n");
    EXPECT_FALSE(fs::exists(folder.path() / "no-such-folder"));
}

// An old file that the new one may not replace stays byte for byte, with nothing beside it:
// its folder is read-only on POSIX systems, the file itself on Windows.
TEST(ConvertTool, FailedSaveIsAnErrorAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    // A folder of its own for the output, so that the tag is not among the entries counted below.
    const fs::path out = folder.path() / "out";
    fs::create_directory(out);
    const std::string mesh = Utf8FromPath(out / "mesh.obj");
    fixture::WriteFile(mesh, {'o', 'l', 'd'});
    std::string converter = QUARVEL_CONVERT;
    // Holds the converter's path by reference, so the copy assigned further down is the one that
    // runs.
    const auto attempt = [&](const std::string& reason) {
        const auto run = RunConverter({"-o", mesh, tag}, folder.path(), converter);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quarvel-convert: " + mesh + ": " + reason + "\n");
        EXPECT_EQ(FileContents(mesh), "old");
        // One entry means mesh.obj alone; a temporary file left by the failed save would make it
        // two.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    };
#ifdef _WIN32
    // The attribute is cleared again after the attempt, since Windows does not delete a read-only
    // file.
    ASSERT_TRUE(::SetFileAttributesW(PathFromUtf8(mesh).c_str(), FILE_ATTRIBUTE_READONLY));
    attempt(kAccessDeniedReason);
    ::SetFileAttributesW(PathFromUtf8(mesh).c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    converter = testing::ConverterCopyIn(folder.path());
    // Root passes over a folder's permissions, so with its powers the save would succeed and there
    // would be no failure to test.
    fixture::RunWithoutRootPowers(folder.path(), [&] {
        // Replacing a file by renaming needs write permission on its folder, not on the file, so
        // mesh.obj itself stays writable here. The permission is given back afterwards, as the
        // folder's entries could not be removed without it.
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::remove);
        attempt("the file cannot be replaced safely because its folder is read-only");
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
    });
#endif
}

}  // namespace
}  // namespace quarvel
