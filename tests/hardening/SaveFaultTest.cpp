// Saving when the disk fills up part-way: the error is reported, no partial file is left
// behind and an existing target keeps its old bytes exactly.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "errors/Errors.h"
#include "export/ObjFile.h"
#include "fixture/TempFolder.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

using fixture::FileContents;

// Saves in a child whose files may not grow past `limit` bytes, as on a nearly full disk.
// Returns the child's exit status: 0 saved, 1 FileError, 2 anything else.
int SaveWithFileSizeLimit(const std::string& path, const std::string& text, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        try {
            SaveObjFile(path, text);
            ::_exit(0);
        } catch (const FileError& error) {
            ::_exit(std::string(error.what()) == "File too large" &&
                            error.path() == ObjOutputPath(path)
                        ? 1
                        : 2);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveFaults : public ::testing::Test {
protected:
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }
    fixture::TempFolder temp_;
    const fs::path& folder_ = temp_.path();
};

TEST_F(SaveFaults, DiskFullPartWayKeepsTheOldFile) {
    const std::string target = (folder_ / "mesh.obj").string();
    const std::string oldBytes = "g Lightmap_0\r\nv 1 2 3\r\n";
    std::ofstream(target, std::ios::binary) << oldBytes;
    const std::string text(1 << 20, 'v');

    EXPECT_EQ(SaveWithFileSizeLimit(target, text, 64 * 1024), 1);
    EXPECT_EQ(FileContents(target), oldBytes);
    EXPECT_EQ(FilesInFolder(), 1u) << "a temporary file was left behind";

    // Within the limit the same save succeeds and replaces the file whole.
    EXPECT_EQ(SaveWithFileSizeLimit(target, "f 1/1/1\r\n", 64 * 1024), 0);
    EXPECT_EQ(FileContents(target), "f 1/1/1\r\n");
}

TEST_F(SaveFaults, DiskFullPartWayLeavesNoNewFile) {
    const std::string target = (folder_ / "new").string();
    EXPECT_EQ(SaveWithFileSizeLimit(target, std::string(1 << 20, 'f'), 4096), 1);
    EXPECT_EQ(FilesInFolder(), 0u);
}

// The name rule gives every target an .obj name, so the full device is reached through a
// link of that name.
TEST_F(SaveFaults, FullDeviceIsAnError) {
    const fs::path link = folder_ / "full.obj";
    fs::create_symlink("/dev/full", link);
    try {
        SaveObjFile(link.string(), "g Lightmap_0\r\n");
        FAIL() << "a write to /dev/full reported success";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "No space left on device");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "/dev/full");
}

}  // namespace
}  // namespace quarvel
