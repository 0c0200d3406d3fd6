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
#include <string>
#include <vector>

#include "cli/ToolRunner.h"
#include "errors/Errors.h"
#include "export/ObjFile.h"
#include "fixture/TagBuilder.h"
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

// Runs the converter in a child whose files may not grow past `limit` bytes. Returns 0 when it
// failed the tag as a full disk does (status 1, "File too large"), 1 otherwise.
int ConvertWithFileSizeLimit(const std::vector<std::string>& arguments, const fs::path& folder,
                             rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // kept across exec: a write past the limit gets EFBIG
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const testing::ToolRun run = testing::RunConverter(arguments, folder);
        ::_exit(run.status == 1 && run.err.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A page with one small triangle, and one with a grid of small ones, whose picture is larger.
fixture::Tag PagesOfTwoSizes() {
    std::vector<fixture::LightmapVertex> uvs;
    std::vector<fixture::Triangle> triangles;
    constexpr int kCells = 24;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const auto first = static_cast<std::uint16_t>(uvs.size());
            const float u = (column + 0.1f) / kCells;
            const float v = (row + 0.1f) / kCells;
            uvs.push_back({u, v});
            uvs.push_back({u + 0.7f / kCells, v});
            uvs.push_back({u, v + 0.8f / kCells});
            triangles.push_back({first, static_cast<std::uint16_t>(first + 1),
                                 static_cast<std::uint16_t>(first + 2)});
        }
    }
    fixture::Tag tag = fixture::UvTag({{0.4f, 0.4f}, {0.5f, 0.4f}, {0.4f, 0.5f}}, {{0, 1, 2}});
    tag.lightmaps.push_back(
        fixture::OneMaterialTag(fixture::UvMaterial(uvs, triangles)).lightmaps[0]);
    return tag;
}

// A tag whose second picture cannot be written (the disk is full for it) writes none: the first
// is not left without the second, an older first stays as it was, and no temporary file stays.
TEST_F(SaveFaults, AFailedPictureLeavesNoPictureOfItsTag) {
    const std::string tag = (folder_ / "hall.scenario_structure_bsp").string();
    fixture::WriteFile(tag, fixture::BuildTagBytes(PagesOfTwoSizes()));
    const fs::path pictures = folder_ / "pictures";
    const std::vector<std::string> arguments = {
        "--uv-layout", pictures.string(), "--uv-size", "256", "-j", "2", tag};
    fs::create_directory(pictures);
    ASSERT_EQ(testing::RunConverter(arguments, folder_).status, 0);
    const auto small = fs::file_size(pictures / "hall.lightmap_0.png");
    const auto large = fs::file_size(pictures / "hall.lightmap_1.png");
    ASSERT_LT(2 * small, large) << "the pictures' sizes leave no room for a limit between them";
    fs::remove_all(pictures);
    fs::create_directory(pictures);
    fixture::WriteFile((pictures / "hall.lightmap_0.png").string(), {'o', 'l', 'd'});

    EXPECT_EQ(ConvertWithFileSizeLimit(arguments, folder_, (small + large) / 2), 0);
    EXPECT_EQ(FileContents(pictures / "hall.lightmap_0.png"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1)
        << "a picture or a temporary file was left";
}

}  // namespace
}  // namespace quarvel
