#pragma once

// What the window commands' tests share: a fresh folder per test, the commands over scripted
// ports, and tags that fail the ways real ones do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "errors/Errors.h"
#include "export/ObjFile.h"
#include "fixture/SystemReasons.h"
#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#include "frontend/ScriptedWindow.h"
#include "frontend/WindowCommands.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace quarvel::testing {

namespace fs = std::filesystem;
using fixture::TagWithLightmaps;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Paths are UTF-8 inside Quarvel, on every platform.
inline std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

using fixture::FileContents;

inline LoadedTag CoreLoad(const std::string& path) {
    NoNames names;
    return LoadTag(path, names);
}

// The text the core makes of the tag file, for comparison with what the commands wrote.
inline ObjText CoreText(const std::string& tagPath) {
    const LoadedTag tag = CoreLoad(tagPath);
    NoProgress progress;
    return BuildObjText(tag.image, tag.set, progress);
}

// A material that claims more vertices than the file holds: its last lines read past the end.
inline fixture::Tag TagThatEndsEarly() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].vertexCount = 40;
    tag.lightmaps[0].materials[0].lightmapVertexCount = 40;
    return tag;
}

// Loads, but claims so many vertices that its text would be larger than the builder allows.
inline fixture::Tag TagOverTheTextBudget() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    const fixture::Material sample = tag.lightmaps[0].materials[0];
    tag.lightmaps[0].materials.assign(9, sample);
    for (fixture::Material& material : tag.lightmaps[0].materials) {
        material.vertexCount = 30'000'000;
        material.lightmapVertexCount = 30'000'000;
    }
    return tag;
}

#ifdef _WIN32
// The system's words for a missing file differ between Windows versions and Wine; the reason
// is compared with the core's own for the same file instead.
inline constexpr const char* kNoSuchFile = "";
#else
inline constexpr const char* kNoSuchFile = "No such file";
#endif

inline const std::vector<std::string> kFourNames = {"0_stone_floor", "1_metal_grate", "2_glass",
                                                    "3_water"};

#ifndef _WIN32
// Lowers the largest size a file of this process may grow to; writes past it fail with EFBIG
// instead of raising SIGXFSZ. A write that fails half way, which even root cannot overrule.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};
#endif

// A fresh folder per test and the commands over scripted prompts, messages, list and bar.
class WindowCommandsTest : public ::testing::Test {
public:
    void TearDown() override {
        // Every prompt was scripted, and every scripted answer was asked for.
        EXPECT_EQ(prompter.unexpected, 0);
        EXPECT_TRUE(prompter.answers.empty());
    }

    std::string InDir(const std::string& name) const { return folder / name; }
    std::string WriteTag(const std::string& name, const fixture::Tag& tag) const {
        return fixture::WriteTag(folder, name, tag);
    }
    std::vector<std::string> DirEntries() const { return folder.Entries(); }

    void Open(std::optional<std::string> answer) {
        prompter.answers.push_back(std::move(answer));
        commands->Open();
    }
    void Convert(std::optional<std::string> answer) {
        prompter.answers.push_back(std::move(answer));
        commands->Convert();
    }
    // Replaces the commands with ones that build the mesh this way.
    void UseBuilder(MeshBuilder build) {
        commands.emplace(list, bar, prompter, messages, std::move(build));
    }

    fixture::TempFolder folder;
    const fs::path& dir = folder.path();
    ScriptedPrompter prompter;
    RecordedWarnings messages;
    RecordedList list;
    RecordedBar bar;
    std::optional<WindowCommands> commands{std::in_place, list, bar, prompter, messages};
};

}  // namespace quarvel::testing
