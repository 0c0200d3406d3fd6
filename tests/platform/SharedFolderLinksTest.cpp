// Links in a folder that every user may write to, such as /tmp, in the last name of a path and
// in its folders' names: followed only as the kernel's protected-link rule would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "fixture/WithoutRootPowers.h"
#include "platform/FileSystem.h"
#include "platform/PlatformFiles.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::PlatformFiles;
using testing::ReasonOfFailure;
using testing::WriteBytes;

// Root first plants links with chosen owners, then the saves run as an unprivileged user, and root
// finally checks the files behind the links. Refusal needs all three conditions at once: a sticky
// folder, one that everyone may write to, and a link owned by neither the saver nor the folder's
// owner. The other links each break one condition and must be followed.
TEST_F(PlatformFiles, LinksInSharedFoldersAreFollowedOnlyAsTheKernelWould) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    constexpr uid_t kStranger = 1;  // neither the saving user (nobody) nor the folders' owner
    const fs::path mine = Local("mine");
    fs::create_directory(mine);
    for (const char* name : {"precious.obj", "by-owner.obj", "by-me.obj", "not-sticky.obj"})
        WriteBytes(mine / name, "old bytes");
    const fs::path shared = Local("shared");
    const fs::path open = Local("open");
    fs::create_directory(shared);
    fs::create_directory(open);
    // Set explicitly because the umask may strip write bits from a newly created folder. Only this
    // folder gets the sticky bit; the open one is the control that shows the rule depends on it.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(open, fs::perms::all);
    const auto plant = [](const fs::path& target, const fs::path& link, uid_t owner) {
        fs::create_symlink(target, link);
        // lchown changes the owner of the link itself, where chown would follow it and change the
        // target. A failed ASSERT here leaves only the lambda, not the whole test.
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << std::strerror(errno);
    };
    plant(mine / "precious.obj", shared / "planted.obj", kStranger);
    // Owner 0 matches the shared folder's owner, because root created that folder above.
    plant(mine / "by-owner.obj", shared / "owners.obj", 0);
    plant(mine / "not-sticky.obj", open / "planted.obj", kStranger);
    // The same rule for a link in a folder's name of the path.
    const fs::path folder = mine / "folder";
    fs::create_directory(folder);
    plant(folder, shared / "planted-folder", kStranger);
    plant(folder, shared / "owners-folder", 0);
    plant(folder, open / "planted-folder", kStranger);

    fixture::RunWithoutRootPowers(mine, [&] {
        // The link is a folder in the middle of this path, so the error names the whole path as
        // the failing one, while its reason names just the link.
        const std::string throughPlanted = Utf8FromPath(shared / "planted-folder/a.obj");
        EXPECT_EQ(ReasonOfFailure(throughPlanted,
                                  [&] { ReplaceFileContents(throughPlanted, "new bytes"); }),
                  "the symbolic link " + Utf8FromPath(shared / "planted-folder") +
                      " is not followed: it lies in a folder that every user may write to and "
                      "belongs neither to you nor to the folder's owner");
        // Created inside this body, unlike the planted links, so that it belongs to the user who
        // saves.
        fs::create_symlink(folder, shared / "my-folder");
        for (const fs::path& path : {shared / "owners-folder/b.obj", shared / "my-folder/c.obj",
                                     open / "planted-folder/d.obj"}) {
            SCOPED_TRACE(path.string());
            ReplaceFileContents(Utf8FromPath(path), "new bytes");
        }
        const std::string planted = Utf8FromPath(shared / "planted.obj");
        EXPECT_EQ(ReasonOfFailure(planted, [&] { ReplaceFileContents(planted, "new bytes"); }),
                  "the symbolic link " + planted +
                      " is not followed: it lies in a folder that every user may write to and "
                      "belongs neither to you nor to the folder's owner");
        fs::create_symlink(mine / "by-me.obj", shared / "mine.obj");
        for (const fs::path& link :
             {shared / "owners.obj", shared / "mine.obj", open / "planted.obj"}) {
            SCOPED_TRACE(link.string());
            ReplaceFileContents(Utf8FromPath(link), "new bytes");
            // The save must replace the file the link leads to and leave the link itself in place.
            EXPECT_TRUE(fs::is_symlink(link));
        }
    });
    // A refused save changes neither the target nor the link; the three followed links below must
    // have delivered the new bytes to their targets.
    EXPECT_EQ(FileContents(mine / "precious.obj"), "old bytes");
    EXPECT_TRUE(fs::is_symlink(shared / "planted.obj"));
    for (const char* name : {"by-owner.obj", "by-me.obj", "not-sticky.obj"})
        EXPECT_EQ(FileContents(mine / name), "new bytes") << name;
    // The save through the stranger's folder link must not have created its file behind the link.
    EXPECT_FALSE(fs::exists(folder / "a.obj"));
    for (const char* name : {"b.obj", "c.obj", "d.obj"})
        EXPECT_EQ(FileContents(folder / name), "new bytes") << name;
}

}  // namespace
}  // namespace quarvel
