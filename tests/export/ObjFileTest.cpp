/*
 * Saves small OBJ texts through SaveObjFile into a real POSIX file system and checks the resulting
 * names, bytes, modes, links and error texts. The fixture gives each test a fresh folder; tests
 * prepare files, links or pipes in it, save, then read the target back and often list the folder,
 * so a stray temporary file or a wrongly named output shows up. ExpectFailure is the shared path
 * for refused saves. Some tests change the umask, a resource limit or a signal handler, which
 * belong to the whole process, and put them back before checking results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "errors/Errors.h"
#include "export/ObjFile.h"
#include "fixture/TempFolder.h"
#include "fixture/WithoutRootPowers.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

// Five lines with CRLF ends, 62 bytes in all; the face may use vertex 1 for all three corners
// because only the bytes matter here.
const std::string kText =
    "g Lightmap_0\r\nv 0 0 0\r\nvn 0 0 1\r\nvt 0 1\r\nf 1/1/1 1/1/1 1/1/1\r\n";

using fixture::FileContents;

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// A fresh folder per test, removed afterwards.
// Saves kText into the FIFO at `pipe` with its reading end open first, so that the writer does
// not wait (the text fits the pipe), and returns what the reader got; `written` is what
// SaveObjFile returned.
std::string SaveIntoPipe(const fs::path& pipe, std::optional<std::string>& written) {
    // Without O_NONBLOCK this open would wait for a writer, and the writer is this same thread,
    // two lines further down.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return "(cannot open the pipe's reading end)";
    written = SaveObjFile(pipe.string(), kText);
    // Room for 16 bytes more than the text, so that anything written after it is received too and
    // makes the comparison fail.
    std::string received(kText.size() + 16, '\0');
    const ssize_t length = ::read(reader, received.data(), received.size());
    ::close(reader);
    // A failed read gives an empty string, which the callers see as a mismatch with kText.
    received.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return received;
}

// A test's folder and the checks on what a save leaves in it.
class SaveObjFileTest : public ::testing::Test {
protected:
    std::vector<std::string> Names() const { return NamesIn(dir); }
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Expects SaveObjFile to fail with FileError naming the output path and `reason`.
    void ExpectFailure(const std::string& path, const std::string& reason) {
        // Only FileError is caught: another exception type leaves the helper and fails the test.
        try {
            SaveObjFile(path, kText);
            ADD_FAILURE() << "saving " << path << " did not fail";
        } catch (const FileError& error) {
            // The error names the file that would have been written, not the path handed over: for
            // "missing/mesh" that is "missing/mesh.obj".
            EXPECT_EQ(error.path(), ObjOutputPath(path));
            EXPECT_EQ(std::string(error.what()), reason);
        }
    }

    fixture::TempFolder folder_;
    // Initialised from folder_, so it has to stay declared after it.
    const fs::path& dir = folder_.path();
};

// The ending is recognised in any case and kept as typed, and only at the very end of the name. A
// bare "obj" has no dot and gets the ending, while ".obj" counts as having it, although
// std::filesystem sees no extension there.
TEST_F(SaveObjFileTest, NameRule) {
    const struct {
        const char* handedOver;
        const char* written;
    } cases[] = {
        {"mesh", "mesh.obj"},     {"mesh.obj", "mesh.obj"},   {"MESH.OBJ", "MESH.OBJ"},
        {"mesh.Obj", "mesh.Obj"}, {"mesh.ob", "mesh.ob.obj"}, {"mesh.obj.bak", "mesh.obj.bak.obj"},
        {"obj", "obj.obj"},       {".obj", ".obj"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handedOver);
        const fs::path folder = dir / std::to_string(n++);  // one folder per case
        fs::create_directory(folder);
        const std::string expected = (folder / c.written).string();
        EXPECT_EQ(ObjOutputPath((folder / c.handedOver).string()), expected);
        EXPECT_EQ(SaveObjFile((folder / c.handedOver).string(), kText), expected);
        EXPECT_EQ(FileContents(expected), kText);
        // Exactly one entry: neither the name handed over nor a temporary file may remain beside
        // the output.
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{c.written});
    }
}

// An empty path is not an error: the call returns no value and does not throw.
TEST_F(SaveObjFileTest, EmptyPathWritesNothing) {
    EXPECT_EQ(SaveObjFile("", kText), std::nullopt);
    EXPECT_TRUE(Names().empty());
}

TEST_F(SaveObjFileTest, WritesTheTextAsItStands) {
    // Large enough to take more than one write on a pipe-sized buffer.
    std::string text;
    while (text.size() < 3'000'000) text += kText;
    const std::string path = (dir / "mesh.obj").string();
    SaveObjFile(path, text);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 3,000,056 bytes.
    EXPECT_TRUE(FileContents(path) == text);
    EXPECT_EQ(fs::file_size(path), text.size());  // no line end of its own
}

TEST_F(SaveObjFileTest, ReplacesALongerFileWhole) {
    const fs::path path = dir / "mesh.obj";
    // Far longer than kText, so a save that wrote over the start without truncating would leave a
    // tail of x.
    WriteAll(path, std::string(100'000, 'x'));
    SaveObjFile(path.string(), kText);
    EXPECT_EQ(FileContents(path), kText);
    EXPECT_EQ(Names(), std::vector<std::string>{"mesh.obj"});
}

TEST_F(SaveObjFileTest, NewFileTakesTheUmaskAndAnExistingOneKeepsItsMode) {
    // A new file's 0666 less 027 is 0640, the mode expected below.
    const mode_t previous = ::umask(027);
    SaveObjFile((dir / "new.obj").string(), kText);
    ::umask(previous);
    EXPECT_EQ(fs::status(dir / "new.obj").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    WriteAll(dir / "old.obj", "old");
    // 0600 differs from the 0644 that a common umask of 022 would give, so a file created anew
    // without copying the mode would be noticed.
    fs::permissions(dir / "old.obj", fs::perms::owner_read | fs::perms::owner_write);
    SaveObjFile((dir / "old.obj").string(), kText);
    EXPECT_EQ(fs::status(dir / "old.obj").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// Each case prepares its own folder and expects the system's own error text, with the folder's
// entries unchanged afterwards.
TEST_F(SaveObjFileTest, Failures) {
    const struct {
        const char* name;
        std::function<std::string(const fs::path&)> prepare;  // returns the path to save
        const char* reason;
    } cases[] = {
        {"missing folder", [](const fs::path& d) { return (d / "missing" / "mesh").string(); },
         "No such file or directory"},
        {"path under a regular file",
         [](const fs::path& d) {
             WriteAll(d / "file.txt", "text");
             return (d / "file.txt" / "x.obj").string();
         },
         "Not a directory"},
        {"folder as target",
         [](const fs::path& d) {
             // The name already ends in ".obj"; a plain "folder" would be saved as "folder.obj"
             // beside it and would not fail.
             fs::create_directory(d / "folder.obj");
             return (d / "folder.obj").string();
         },
         "Is a directory"},
        {"symbolic link loop",
         [](const fs::path& d) {
             // Each link names the other, so resolving either one never reaches a file.
             fs::create_symlink("b.obj", d / "a.obj");
             fs::create_symlink("a.obj", d / "b.obj");
             return (d / "a.obj").string();
         },
         "Too many levels of symbolic links"},
        {"device that is full",
         [](const fs::path& d) {
             // /dev/full can be opened but refuses every write, so this failure comes after the
             // open has succeeded.
             fs::create_symlink("/dev/full", d / "full.obj");
             return (d / "full.obj").string();
         },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseDir = dir / c.name;
        fs::create_directory(caseDir);
        const std::string path = c.prepare(caseDir);
        // Taken after the preparation, which adds entries of its own, such as the two links of the
        // loop.
        const auto before = NamesIn(caseDir);
        ExpectFailure(path, c.reason);
        EXPECT_EQ(NamesIn(caseDir), before);
    }
    // The listing compares names only; this also rules out a regular file put in the link's place.
    EXPECT_TRUE(fs::is_symlink(dir / "device that is full" / "full.obj"));
}

TEST_F(SaveObjFileTest, ExistingFileKeepsItsBytesWhenTheWriteFails) {
    const fs::path path = dir / "mesh.obj";
    WriteAll(path, "old contents");
    // A file size limit holds for root as well: the temporary file cannot take the text.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered: an unprivileged process may raise it again up to the hard
    // limit, which stays as it was.
    small.rlim_cur = 16;
    // SIGXFSZ ends the process by default. Ignored before the limit takes effect, it lets the
    // write fail with an error that SaveObjFile can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string failure;
    try {
        // 4096 bytes against a limit of 16, so the text cannot be written whole.
        SaveObjFile(path.string(), std::string(4096, 'v'));
    } catch (const FileError& error) {
        failure = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(FileContents(path), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"mesh.obj"});  // the temporary file is gone
}

// The existing file could be written, but replacing it safely needs a new file beside it; a new
// file in such a folder is simply not permitted.
TEST_F(SaveObjFileTest, ExistingFileKeepsItsBytesInAFolderThatCannotBeWritten) {
    WriteAll(dir / "mesh.obj", "old contents");
    // Root is not held back by permission bits, so the refusals below need a run without its
    // powers.
    fixture::RunWithoutRootPowers(dir, [&] {
        // Without the write bit the folder's files can still be opened, but no entry can be added,
        // renamed or removed.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        ExpectFailure((dir / "mesh.obj").string(),
                      "the file cannot be replaced safely because its folder is read-only");
        ExpectFailure((dir / "new.obj").string(), "Permission denied");
        // Write permission has to return, or the folder's contents could not be deleted
        // afterwards.
        fs::permissions(dir, fs::perms::owner_all);
    });
    EXPECT_EQ(FileContents(dir / "mesh.obj"), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"mesh.obj"});
}

TEST_F(SaveObjFileTest, ReadOnlyFileIsNotReplaced) {
    WriteAll(dir / "mesh.obj", "old contents");
    fixture::RunWithoutRootPowers(dir, [&] {
        // The folder stays writable, so renaming a new file over this one would succeed; the
        // refusal has to come from the file's own mode.
        fs::permissions(dir / "mesh.obj", fs::perms::owner_read);
        ExpectFailure((dir / "mesh.obj").string(), "Permission denied");
    });
    EXPECT_EQ(FileContents(dir / "mesh.obj"), "old contents");
}

TEST_F(SaveObjFileTest, SymbolicLinkKeepsPointingAtTheNewText) {
    fs::create_directory(dir / "meshes");
    WriteAll(dir / "meshes" / "real.obj", "old");
    // Link targets are relative to the link's folder, not to the working directory, so the saver
    // has to resolve them from there.
    fs::create_symlink("meshes/real.obj", dir / "link.obj");
    fs::create_symlink("meshes/new.obj", dir / "dangling.obj");

    // The returned path is the link's, not that of the file it leads to.
    EXPECT_EQ(SaveObjFile((dir / "link.obj").string(), kText), (dir / "link.obj").string());
    EXPECT_TRUE(fs::is_symlink(dir / "link.obj"));
    EXPECT_EQ(FileContents(dir / "meshes" / "real.obj"), kText);

    // A link to a missing file is followed as well: the text creates the target and the link
    // stays.
    SaveObjFile((dir / "dangling.obj").string(), kText);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.obj"));
    EXPECT_EQ(FileContents(dir / "meshes" / "new.obj"), kText);
}

TEST_F(SaveObjFileTest, PipeIsWrittenDirectly) {
    const fs::path pipe = dir / "pipe.obj";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::optional<std::string> written;
    EXPECT_EQ(SaveIntoPipe(pipe, written), kText);
    // Replacing by rename would have left a regular file under this name.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// Nobody reads the pipe: waiting for a reader would hang the caller for good.
TEST_F(SaveObjFileTest, PipeWithoutAReaderIsRefused) {
    const fs::path pipe = dir / "pipe.obj";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectFailure(pipe.string(), "no program is reading from this pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe.obj"});
}

// The ".obj" rule names new files; a pipe or a device is written under the name it has.
TEST_F(SaveObjFileTest, PipesAndDevicesKeepTheirNames) {
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::optional<std::string> written;
    EXPECT_EQ(SaveIntoPipe(pipe, written), kText);
    // The returned name has no ".obj" added, so a caller reports the pipe that really received the
    // text.
    EXPECT_EQ(written, pipe.string());
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});

    EXPECT_EQ(SaveObjFile("/dev/null", kText), "/dev/null");
    EXPECT_FALSE(fs::exists("/dev/null.obj"));
}

}  // namespace
}  // namespace quarvel
