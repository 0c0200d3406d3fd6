// The tests' fresh folder goes when its test ends, whatever the test left in it or however the
// test ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fixture/TempFolder.h"

#ifndef _WIN32
#include "fixture/WithoutRootPowers.h"
#endif

namespace quarvel {
namespace {

namespace fs = std::filesystem;

// Permissions bind root too little to show the fault: as root the body runs as nobody.
TEST(TempFolder, GoesWithWhatTheTestLeftInIt) {
    const auto body = [] {
        fs::path root;
        {
            const fixture::TempFolder folder("h\xC3\xA4ll");
            root = folder.path().parent_path();
            ASSERT_TRUE(fs::is_directory(folder.path()));
            fs::create_directories(folder.path() / "locked" / "inner");
            std::ofstream(folder.path() / "locked" / "inner" / "mesh.obj") << "v 0 0 0\r\n";
            std::ofstream(folder.path() / "read-only.obj") << "g\r\n";
            // A file no one may write and folders no one may enter or change.
            fs::permissions(folder.path() / "read-only.obj", fs::perms::owner_read);
            fs::permissions(folder.path() / "locked" / "inner", fs::perms::none);
            fs::permissions(folder.path() / "locked", fs::perms::none);
        }
        EXPECT_FALSE(fs::exists(root));
    };
#ifdef _WIN32
    body();
#else
    const fixture::TempFolder handedOver;
    fixture::RunWithoutRootPowers(handedOver.path(), body);
#endif
}

TEST(TempFolder, GoesWhenTheTestThrows) {
    fs::path root;
    try {
        const fixture::TempFolder folder;
        root = folder.path();
        fixture::WriteTag(folder, "hall.scenario_structure_bsp", fixture::SmallTriangleTag());
        throw std::runtime_error("a failed check");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(root.empty());
    EXPECT_FALSE(fs::exists(root));
}

TEST(TempFolder, NamesWritesAndReadsItsFiles) {
    const fixture::TempFolder folder;
    const fixture::TempFolder other;
    EXPECT_NE(folder.path(), other.path());
    const std::string tag =
        fixture::WriteTag(folder, "hall.scenario_structure_bsp", fixture::SmallTriangleTag());
    EXPECT_EQ(tag, folder / "hall.scenario_structure_bsp");
    const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(fixture::SmallTriangleTag());
    EXPECT_EQ(fixture::FileContents(tag), std::string(bytes.begin(), bytes.end()));
    std::ofstream(folder.path() / "a.obj") << "text";
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.obj", "hall.scenario_structure_bsp"}));
    EXPECT_EQ(fixture::FileContents(folder.path() / "a.obj"), "text");
    EXPECT_EQ(fixture::FileContents(folder.path() / "missing.obj"), "");
}

}  // namespace
}  // namespace quarvel
