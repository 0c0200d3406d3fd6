// The converter's files in a folder that every user may write to, such as /tmp: a link that
// another user planted there does not make a conversion or a picture replace the file it names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "fixture/WithoutRootPowers.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::RunConverter;
using testing::TempFolder;

std::string Refusal(const fs::path& link) {
    return "quarvel-convert: " + link.string() + ": the symbolic link " + link.string() +
           " is not followed: it lies in a folder that every user may write to and belongs "
           "neither to you nor to the folder's owner\n";
}

TEST(SharedFolderLinks, AnotherUsersLinkIsNotFollowedByTheObjOrThePictures) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    constexpr uid_t kStranger = 1;
    TempFolder folder;
    const fs::path mine = folder.path() / "mine";
    const fs::path shared = folder.path() / "shared";
    fs::create_directory(mine);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string tag = Utf8FromPath(mine / "hall.scenario_structure_bsp");
    fixture::WriteFile(tag, fixture::BuildTagBytes(fixture::SmallTriangleTag()));
    fixture::WriteFile(Utf8FromPath(mine / "precious"), {'o', 'l', 'd'});
    for (const char* name : {"mesh.obj", "hall.lightmap_0.png"}) {
        fs::create_symlink(mine / "precious", shared / name);
        ASSERT_EQ(::lchown((shared / name).c_str(), kStranger, kStranger), 0);
    }

    fixture::RunWithoutRootPowers(mine, [&] {
        const auto obj = RunConverter({"-q", "-o", (shared / "mesh.obj").string(), tag}, mine);
        EXPECT_EQ(obj.status, 1);
        EXPECT_EQ(obj.err, Refusal(shared / "mesh.obj"));
        const auto pictures = RunConverter({"--uv-layout", shared.string(), tag}, mine);
        EXPECT_EQ(pictures.status, 1);
        EXPECT_EQ(pictures.err, Refusal(shared / "hall.lightmap_0.png"));
    });
    EXPECT_EQ(FileContents(mine / "precious"), "old");
}

}  // namespace
}  // namespace quarvel
