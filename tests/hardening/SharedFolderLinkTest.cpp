// The converter's files in a folder that every user may write to, such as /tmp: a link that
// another user planted there does not make a conversion or a picture replace the file it names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "fixture/WithoutRootPowers.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::RunConverter;
using testing::TempFolder;

// The message for `path`, which the link at `link` would lead elsewhere.
std::string Refusal(const fs::path& path, const fs::path& link) {
    return "quarvel-convert: " + path.string() + ": the symbolic link " + link.string() +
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
    // The stranger's links: to a file of mine by a file's name, and to my folder by a folder's.
    const fs::path victim = mine / "victim";
    fs::create_directory(victim);
    fixture::WriteFile(Utf8FromPath(victim / "precious.obj"), {'o', 'l', 'd'});
    for (const auto& [name, target] :
         {std::pair{"mesh.obj", mine / "precious"},
          std::pair{"hall.lightmap_0.png", mine / "precious"}, std::pair{"dirlink", victim}}) {
        fs::create_symlink(target, shared / name);
        ASSERT_EQ(::lchown((shared / name).c_str(), kStranger, kStranger), 0);
    }
    const std::string converter = testing::ConverterCopyIn(mine);

    fixture::RunWithoutRootPowers(mine, [&] {
        // The path the message names, and the link it refuses.
        const struct {
            std::vector<std::string> arguments;
            fs::path reported;
            fs::path refusedLink;
        } cases[] = {
            {{"-o", (shared / "mesh.obj").string()}, shared / "mesh.obj", shared / "mesh.obj"},
            {{"--uv-layout", shared.string()},
             shared / "hall.lightmap_0.png",
             shared / "hall.lightmap_0.png"},
            // A link in a folder's name is refused as well.
            {{"-o", (shared / "dirlink/precious.obj").string()},
             shared / "dirlink/precious.obj",
             shared / "dirlink"},
            {{"--uv-layout", (shared / "dirlink").string()},
             shared / "dirlink",
             shared / "dirlink"},
            {{"--uv-layout", (shared / "dirlink/pictures").string()},
             shared / "dirlink/pictures",
             shared / "dirlink"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments));
            std::vector<std::string> arguments = {"-q"};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            arguments.push_back(tag);
            const auto run = RunConverter(arguments, mine, converter);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, Refusal(c.reported, c.refusedLink));
        }
    });
    EXPECT_EQ(FileContents(mine / "precious"), "old");
    EXPECT_EQ(FileContents(victim / "precious.obj"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quarvel
