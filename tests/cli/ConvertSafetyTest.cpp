// What the converter does with text and sizes that come from outside: names and paths shown on
// a terminal cannot send it commands, and an output or a picture set that would surprise the
// user is refused before anything is written.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "cli/PictureBudget.h"
#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using fixture::WriteTag;
using testing::RunConverter;
using testing::TempFolder;

#ifndef _WIN32

// A material whose path would clear the screen and fake a line of the listing.
fixture::Tag TagWithHostileName() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].path = "shaders\\x\x1B[2J\nfake\x9B";
    return tag;
}
// What the name shows on a terminal: the control characters escaped, byte 0x9B (a single-byte
// code-page letter) as the UTF-8 of its character.
const std::string kHostileNameShown = "0_x\\x1B[2J\\nfake\u203A\n";
const std::string kHostileNameBytes = "0_x\x1B[2J\nfake\u203A\n";

// The converter's standard output on a terminal of its own (a pseudo-terminal without line-end
// translation), standard error discarded.
std::string ListOnATerminal(const std::string& tag) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(terminal, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal, TCSANOW, &raw);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(terminal, STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execl(QUARVEL_CONVERT, QUARVEL_CONVERT, "--list", tag.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    std::string shown;
    char buffer[256];
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return shown;
}

TEST(ConvertSafety, ListingEscapesControlCharactersOnATerminalOnly) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "hostile.scenario_structure_bsp", TagWithHostileName());
    EXPECT_EQ(ListOnATerminal(tag), kHostileNameShown);
    const auto piped = RunConverter({"--list", tag}, folder.path());
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, kHostileNameBytes);
}

#endif

TEST(ConvertSafety, PathsInDiagnosticsShowTheirControlCharacters) {
    TempFolder folder;
    const std::string missing = folder / "gone\x1B]0;title\x07.scenario_structure_bsp";
    const auto run = RunConverter({missing}, folder.path());
    EXPECT_EQ(run.status, 1);
    const std::string shown = (folder / "gone") + "\\x1B]0;title\\x07.scenario_structure_bsp";
    EXPECT_EQ(run.err.rfind("quarvel-convert: " + shown + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos);

    const auto usage = RunConverter({"-j", "many\x1B[2J", missing}, folder.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("many\\x1B[2J"), std::string::npos) << usage.err;
    EXPECT_EQ(usage.err.find('\x1B'), std::string::npos);
}

TEST(ConvertSafety, OutputNamingAFolderIsAUsageError) {
    TempFolder folder;
    const std::string tag =
        WriteTag(folder, "a.scenario_structure_bsp", fixture::SmallTriangleTag());
    fs::create_directory(folder.path() / "meshes");
    std::vector<std::string> outputs = {folder / "meshes", folder / "meshes" + "/",
                                        folder / "new" + "/"};
#ifdef _WIN32
    outputs.push_back(folder / "meshes" + "\\");
#endif
    for (const std::string& output : outputs) {
        const auto run = RunConverter({"-o", output, tag}, folder.path());
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_EQ(run.err, "quarvel-convert: -o names a file, not a folder: " + output + "\n" +
                               testing::kUsageHint);
    }
    EXPECT_TRUE(fs::is_empty(folder.path() / "meshes"));
    EXPECT_FALSE(fs::exists(folder / "meshes.obj"));
    EXPECT_FALSE(fs::exists(folder / "new"));
}

// The bound is one that real pictures never fall below: an empty page is the smallest picture.
TEST(ConvertSafety, TheLeastPictureSizeIsNoMoreThanAnEmptyPageTakes) {
    TempFolder folder;
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(2);  // the second without materials
    NoNames names;
    const LoadedTag loaded = LoadTag(WriteTag(folder, "two.scenario_structure_bsp", tag), names);
    for (const int size : {16, 100, 1024, 2048}) {
        SCOPED_TRACE(size);
        for (const std::int32_t lightmap : {0, 1}) {
            const UvLayoutPage page = DrawUvLayout(loaded.image, loaded.set, lightmap, size);
            EXPECT_GE(EncodePng(page.picture).size(), cli::LeastPicturesBytes(1, size));
        }
    }
}

TEST(ConvertSafety, PicturesPastTheirBudgetAreRefusedBeforeAnyIsWritten) {
    TempFolder folder;
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.resize(4096);  // as many as pictures may be made for one tag
    const std::string path = WriteTag(folder, "many.scenario_structure_bsp", tag);
    fs::create_directory(folder.path() / "pictures");
    const auto run = RunConverter({"--uv-layout", folder / "pictures", "--uv-size", "8192", path},
                                  folder.path());
    EXPECT_EQ(run.status, 1);
    const int fits = cli::LargestSizeWithinBudget(4096, 16, 8192);
    EXPECT_EQ(run.err, "quarvel-convert: " + path +
                           ": the 4096 pictures at --uv-size 8192 would take at least " +
                           std::to_string(cli::LeastPicturesBytes(4096, 8192) >> 20) +
                           " MiB, more than the 1 GiB --uv-layout writes for one tag; choose "
                           "--uv-size " +
                           std::to_string(fits) + " or smaller\n");
    EXPECT_TRUE(fs::is_empty(folder.path() / "pictures"));
    EXPECT_LE(cli::LeastPicturesBytes(4096, fits), cli::kMaxPicturesBytes);
    EXPECT_GT(cli::LeastPicturesBytes(4096, fits + 1), cli::kMaxPicturesBytes);
}

}  // namespace
}  // namespace quarvel
