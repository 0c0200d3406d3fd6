/*
 * Checks how a tag file gets from disk into memory: the image is the file's bytes and one zero,
 * and a file that cannot be taken ends in an exception that says why. The tests write their files
 * into a temporary folder that the fixture holds. The tests that depend on POSIX file kinds,
 * permissions and messages are compiled only outside Windows. The size limit is tried both through
 * LoadTagImage, which has a fixed one, and through ReadWholeFile, which is given one.
 */
#include <gtest/gtest.h>

#include "readers/TagImage.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <random>

#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#ifndef _WIN32
#include "fixture/WithoutRootPowers.h"
#endif
#include "errors/Errors.h"
#include "readers/Readers.h"

namespace quarvel {
namespace {

// Copies the whole image, the zero at its end included, so that it can be compared with a plain
// vector.
std::vector<std::uint8_t> BytesOf(const TagImage& image) {
    return {image.bytes.begin(), image.bytes.end()};
}

class TagImageFiles : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Must stay declared above folder_, which is initialised from it; members are initialised in
    // the order of their declaration.
    fixture::TempFolder temp_;
    const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(TagImageFiles, HoldsTheBytesFollowedByZero) {
    fixture::WriteFile(PathOf("a.tag"), {9, 8, 7});
    const TagImage image = LoadTagImage(PathOf("a.tag"));
    EXPECT_EQ(BytesOf(image), (std::vector<std::uint8_t>{9, 8, 7, 0}));
    EXPECT_EQ(TagLength(image), 3.0);
}

TEST_F(TagImageFiles, EmptyFileIsOneZeroElement) {
    fixture::WriteFile(PathOf("empty.tag"), {});
    const TagImage image = LoadTagImage(PathOf("empty.tag"));
    // Even an empty file leaves one element to read, which does not count towards the length.
    EXPECT_EQ(BytesOf(image), std::vector<std::uint8_t>{0});
    EXPECT_EQ(TagLength(image), 0.0);
}

TEST_F(TagImageFiles, ShorterFileReplacesLongerWhole) {
    fixture::WriteFile(PathOf("long.tag"), std::vector<std::uint8_t>(100, 0xEE));
    fixture::WriteFile(PathOf("short.tag"), {1, 2});
    TagImage image = LoadTagImage(PathOf("long.tag"));
    image = LoadTagImage(PathOf("short.tag"));
    EXPECT_EQ(TagLength(image), 2.0);
    // Offset 2 is the new length, so the soft end gives 0, where leftover 0xEE bytes would not.
    // Offset 10 was inside the longer file and must now fail.
    EXPECT_EQ(ReadUInt32BE(image, 2), 0.0);
    EXPECT_THROW(ReadFloatLE(image, 10), ReadError);
}

#ifndef _WIN32
// FIFOs, /dev/zero, POSIX permissions and their messages; tests/platform holds the Windows
// counterparts (devices, folders, files held open by another program).
TEST_F(TagImageFiles, MissingFileIsAnErrorAndIsNotCreated) {
    const std::string path = PathOf("missing.scenario_structure_bsp");
    try {
        LoadTagImage(path);
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
    // Opening the path in a mode that creates files would leave an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TagImageFiles, OnlyRegularFilesAreRead) {
    // Opening a FIFO to read can block until something opens it to write, and /dev/zero never
    // ends, so a loader that simply read them would hang the test.
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{folder_.string(), "Is a directory"},
                 {fifo, "not a regular file"},
                 {"/dev/zero", "not a regular file"}};
    for (const auto& c : cases) {
        try {
            LoadTagImage(c.path);
            // Unlike FAIL, this does not leave the test, so the remaining paths are still tried.
            ADD_FAILURE() << c.path << " was read";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), c.reason) << c.path;
        }
    }
}

// A file larger than any tag (here a sparse one, which costs no disk) is refused by its size
// before any of it is read, naming the limit; one of exactly the limit would be read.
TEST_F(TagImageFiles, AFileLargerThanAnyTagIsRefusedBeforeItIsRead) {
    const std::string huge = PathOf("huge.scenario_structure_bsp");
    fixture::WriteFile(huge, {1, 2, 3});
    // One byte past the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(huge, kLargestTagBytes + 1);
    try {
        LoadTagImage(huge);
        FAIL() << "a file of more than " << kLargestTagBytes << " bytes was read";
    } catch (const TagRefused& refused) {
        EXPECT_STREQ(refused.what(), ("the file has " + std::to_string(kLargestTagBytes + 1) +
                                      " bytes, more than the 1 GiB that a tag is read up to")
                                         .c_str());
    }
    const std::string three = PathOf("three");
    fixture::WriteFile(three, {1, 2, 3});
    // The limit counts the file's own bytes: 2 refuses this file of three, and 3 accepts it
    // although the result has four elements.
    EXPECT_THROW(ReadWholeFile(three, 1, 2), FileTooLarge);
    EXPECT_EQ(ReadWholeFile(three, 1, 3).size(), 4u) << "a file of the largest size is read";
}

TEST_F(TagImageFiles, UnreadableFileGivesTheSystemsReason) {
    fixture::WriteFile(PathOf("locked.tag"), {1});
    // Root may read a file whatever its mode, so without this step the chmod would not make the
    // load fail.
    fixture::RunWithoutRootPowers(folder_, [&] {
        // Made unreadable after it was chosen, before it is read.
        ASSERT_EQ(::chmod(PathOf("locked.tag").c_str(), 0), 0);
        try {
            LoadTagImage(PathOf("locked.tag"));
            ADD_FAILURE() << "expected a FileError";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "Permission denied");
        }
    });
}

#endif

}  // namespace
}  // namespace quarvel
