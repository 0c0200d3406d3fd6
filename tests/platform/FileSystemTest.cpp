// The operating-system seam, exercised for real on the system it is built for: under Wine for
// the Windows build, where the save faults (a file held open by another program, the read-only
// attribute, a missing folder, a folder in the way) are Windows' own.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/WideText.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "fixture/WithoutRootPowers.h"
#endif

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "errors/Errors.h"
#include "fixture/SystemReasons.h"
#include "platform/PlatformFiles.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

using testing::FileContents;
using testing::kMissingFolderReason;
using testing::kReadingAFolderReason;
using testing::kSavingOverAFolderReason;
using testing::PlatformFiles;
using testing::ReasonOfFailure;
using testing::WriteBytes;
#ifdef _WIN32
using testing::kAccessDeniedReason;
using testing::kSharingViolationReason;
#endif

TEST_F(PlatformFiles, ReadsTheWholeFileIntoABufferOfExactlyItsSize) {
    // Around the huge-page size as well, where the buffer is allocated differently.
    const std::size_t sizes[] = {
        0, 1, 4097, (std::size_t{2} << 20) - 1, (std::size_t{2} << 20) + 3, 5'000'011};
    for (const std::size_t size : sizes) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
        WriteBytes(Local("tag"), bytes);
        for (const std::size_t zeros : {std::size_t{0}, std::size_t{1}, std::size_t{8}}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(zeros) +
                         " zeros after");
            const FileBuffer read = ReadWholeFile(PathOf("tag"), zeros);
            ASSERT_EQ(read.size(), size + zeros);
            EXPECT_EQ(read.capacity(), read.size());  // one allocation, nothing grown
            EXPECT_TRUE(std::equal(
                bytes.begin(), bytes.end(), read.begin(),
                [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
            EXPECT_TRUE(std::all_of(read.begin() + static_cast<std::ptrdiff_t>(size), read.end(),
                                    [](std::uint8_t b) { return b == 0; }));
        }
    }
}

TEST_F(PlatformFiles, ReadingRefusesFoldersAndMissingFiles) {
    fs::create_directory(Local("folder"));
    EXPECT_EQ(ReasonOfFailure(PathOf("folder"), [&] { ReadWholeFile(PathOf("folder")); }),
              kReadingAFolderReason);
    EXPECT_EQ(ReasonOfFailure(PathOf("gone/tag"), [&] { ReadWholeFile(PathOf("gone/tag")); }),
              kMissingFolderReason);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"folder"});  // nothing was created
}

// The names must reach the file system as the letters they are, not as code-page bytes.
TEST_F(PlatformFiles, PathsWithLettersBeyondAsciiAreReadAndSaved) {
    const std::string folder = "\u00DCn\u00EFc\u00F8d\u00E9";
    const std::string name = folder + "/m\u00EBsh \u6728.obj";
    fs::create_directory(Local(folder));
    ReplaceFileContents(PathOf(name), "first");
    ReplaceFileContents(PathOf(name), "second, longer");
    const FileBuffer read = ReadWholeFile(PathOf(name));
    EXPECT_EQ(std::string(read.begin(), read.end()), "second, longer");
    EXPECT_EQ(NamesIn(Local(folder)), std::vector<std::string>{"m\u00EBsh \u6728.obj"});
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{folder});
}

// Every refused save names the path, keeps an existing file byte for byte and leaves no
// temporary file beside it.
TEST_F(PlatformFiles, RefusedReplacementKeepsTheOldFile) {
    using Holder = std::shared_ptr<void>;  // whatever must stay alive during the save
    const struct {
        const char* name;
        const char* target;  // within the case's folder, which holds "mesh.obj"
        std::function<Holder(const fs::path& target)> prepare;
        std::vector<std::string> reasons;  // any one of them
    } cases[] = {
        {"missing folder",
         "missing/mesh.obj",
         [](const fs::path&) { return Holder(); },
         {kMissingFolderReason}},
        {"folder in the way",
         "mesh.obj",
         [](const fs::path& target) {
             fs::remove(target);
             fs::create_directory(target);
             return Holder();
         },
         {kSavingOverAFolderReason}},
#ifdef _WIN32
        {"read-only attribute",
         "mesh.obj",
         [](const fs::path& target) {
             ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
             return Holder();
         },
         {kAccessDeniedReason}},
        {"held open without share-delete",
         "mesh.obj",
         [](const fs::path& target) {
             HANDLE held =
                 ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             EXPECT_NE(held, INVALID_HANDLE_VALUE);
             return Holder(held, [](void* handle) { ::CloseHandle(handle); });
         },
         {kSharingViolationReason, kAccessDeniedReason}},
#endif
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseFolder = folder_ / std::to_string(n++);
        fs::create_directory(caseFolder);
        WriteBytes(caseFolder / "mesh.obj", "old bytes");
        const fs::path target = caseFolder / c.target;
        const Holder holder = c.prepare(target);
        const auto before = NamesIn(caseFolder);

        const std::string reason = ReasonOfFailure(
            Utf8FromPath(target), [&] { ReplaceFileContents(Utf8FromPath(target), "new bytes"); });
        EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), reason), c.reasons.end()) << reason;
        EXPECT_EQ(NamesIn(caseFolder), before);
        if (fs::is_regular_file(caseFolder / "mesh.obj")) {
            EXPECT_EQ(FileContents(caseFolder / "mesh.obj"), "old bytes");
        }
    }
}

// Replacing gives the path a new file: another name linked to the old one keeps the old bytes.
TEST_F(PlatformFiles, ReplacingBreaksAHardLink) {
    WriteBytes(Local("mesh.obj"), "old bytes");
    fs::create_hard_link(Local("mesh.obj"), Local("link.obj"));
    ReplaceFileContents(PathOf("mesh.obj"), "new bytes");
    EXPECT_EQ(FileContents(Local("mesh.obj")), "new bytes");
    EXPECT_EQ(FileContents(Local("link.obj")), "old bytes");
    EXPECT_EQ(fs::hard_link_count(Local("mesh.obj")), 1u);
    EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"link.obj", "mesh.obj"}));
}

#ifdef _WIN32

// A virus scanner or an indexer that holds the file for a moment only delays the save.
TEST_F(PlatformFiles, ReplacementWaitsForAProgramThatHoldsTheFileBriefly) {
    WriteBytes(Local("mesh.obj"), "old bytes");
    HANDLE held = ::CreateFileW(Local("mesh.obj").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::CloseHandle(held);
    });
    ReplaceFileContents(PathOf("mesh.obj"), "new bytes");
    release.join();
    EXPECT_EQ(FileContents(Local("mesh.obj")), "new bytes");
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"mesh.obj"});
}

TEST(LongPathForm, OnlyPathsTooLongForMaxPathGetThePrefix) {
    const std::wstring part(130, L'x');
    const std::wstring full = L"C:\\levels\\" + part + L"\\" + part + L"\\hall.obj";
    const struct {
        std::wstring path;
        std::wstring form;
    } cases[] = {
        {L"C:\\levels\\hall.obj", L"C:\\levels\\hall.obj"},
        {L"C:/levels/" + part + L"/../" + part + L"/" + part + L"/hall.obj", L"\\\\?\\" + full},
        {full, L"\\\\?\\" + full},
        {L"\\\\?\\" + full, L"\\\\?\\" + full},
        {L"\\\\server\\share\\" + part + L"\\" + part + L"\\hall.obj",
         L"\\\\?\\UNC\\server\\share\\" + part + L"\\" + part + L"\\hall.obj"},
        {L"\\\\.\\pipe\\" + part + part + part, L"\\\\.\\pipe\\" + part + part + part},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongPathForm(c.path), c.form) << Narrow(c.path);
    }
}

// Past MAX_PATH (260) the system takes a path only in its "\\?\" form, which the save and the
// read give it.
TEST_F(PlatformFiles, PathsLongerThanMaxPathAreSavedAndRead) {
    std::wstring folder = L"\\\\?\\" + folder_.wstring();
    for (int level = 0; level < 4; ++level) {
        folder += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << ::GetLastError();
    }
    const std::string path = Narrow(folder.substr(4)) + "\\m\u00EBsh.obj";
    ASSERT_GT(path.size(), std::size_t{MAX_PATH});
    ReplaceFileContents(path, "first");
    ReplaceFileContents(path, "second, longer");
    const FileBuffer read = ReadWholeFile(path);
    EXPECT_EQ(std::string(read.begin(), read.end()), "second, longer");
    EXPECT_FALSE(WritesInPlace(path));
    // The same folder named with slashes and a ".." on the way.
    const std::string roundabout = Utf8FromPath(folder_) + "/" + std::string(60, 'a') + "/../" +
                                   Narrow(folder.substr(folder_.wstring().size() + 5)) +
                                   "/m\u00EBsh.obj";
    const FileBuffer again = ReadWholeFile(roundabout);
    EXPECT_EQ(std::string(again.begin(), again.end()), "second, longer");

    // std::filesystem cannot walk these folders to remove them.
    EXPECT_TRUE(::DeleteFileW((folder + L"\\m\u00EBsh.obj").c_str()));
    for (int level = 0; level < 4; ++level) {
        EXPECT_TRUE(::RemoveDirectoryW(folder.c_str()));
        folder.resize(folder.size() - 61);
    }
}

TEST_F(PlatformFiles, DevicesAreWrittenInPlaceAndNotRead) {
    EXPECT_TRUE(WritesInPlace("NUL"));
    EXPECT_FALSE(WritesInPlace(PathOf("mesh.obj")));
    ReplaceFileContents("NUL", "bytes");
    EXPECT_EQ(ReasonOfFailure("NUL", [] { ReadWholeFile("NUL"); }), "not a regular file");
}

TEST_F(PlatformFiles, ReadingAFileThatAnotherProgramLocksGivesTheSystemsReason) {
    WriteBytes(Local("tag"), "bytes");
    HANDLE locked = ::CreateFileW(Local("tag").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReasonOfFailure(PathOf("tag"), [&] { ReadWholeFile(PathOf("tag")); }),
              kSharingViolationReason);
    ::CloseHandle(locked);
}

#else

TEST_F(PlatformFiles, ReplacingKeepsThePermissionBits) {
    WriteBytes(Local("mesh.obj"), "old bytes");
    fs::permissions(Local("mesh.obj"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplaceFileContents(PathOf("mesh.obj"), "new bytes");
    EXPECT_EQ(fs::status(Local("mesh.obj")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// In a folder that every user may write to and that is sticky (such as /tmp), a link is
// followed only when it belongs to the user saving or to the folder's owner, as the kernel's
// fs.protected_symlinks rule has it: otherwise another user's link would make the save replace
// a file of that user's choosing.
// "/dev/fd/N" reaches the descriptor itself, here the writing end of a pipe.
TEST_F(PlatformFiles, DescriptorNamesWriteThroughTheDescriptor) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_TRUE(WritesInPlace(name));
    ReplaceFileContents(name, "through the pipe");
    ::close(ends[1]);
    std::string received(64, '\0');
    const ssize_t length = ::read(ends[0], received.data(), received.size());
    ::close(ends[0]);
    ASSERT_GE(length, 0);
    received.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(received, "through the pipe");

    EXPECT_EQ(ReasonOfFailure(name, [&] { ReplaceFileContents(name, "x"); }),
              "Bad file descriptor");
}

// A reader that has gone is a failed save, not a SIGPIPE that would end this test program.
TEST_F(PlatformFiles, APipeWhoseReaderHasGoneIsAFailureNotASignal) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const std::string name = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(ReasonOfFailure(name, [&] { ReplaceFileContents(name, "nobody reads this"); }),
              "Broken pipe");
    ::close(ends[1]);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
}

#endif

}  // namespace
}  // namespace quarvel
