// Files of a few hundred bytes that claim enormous counts. Each runs in a child process, so a
// runaway allocation or a hang shows as a failed case instead of taking the suite down, and so
// that the child's peak memory can be read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "loader/TagLayout.h"

namespace quarvel {
namespace {

enum Outcome : int { kRefusedByLoader = 10, kRefusedByBuilder = 11, kConverted = 12, kOther = 13 };

struct ChildResult {
    int outcome = -1;
    std::string message;
    long peakKilobytes = 0;
};

Outcome LoadAndConvert(const std::vector<std::uint8_t>& bytes, std::string& message) {
    NoNames names;
    LoadedTag tag;
    try {
        tag = LoadTagFromImage(MakeTagImage(bytes), names);
    } catch (const TagRefused& refused) {
        message = refused.what();
        return kRefusedByLoader;
    }
    try {
        NoProgress progress;
        BuildObjText(tag.image, tag.set, progress);
    } catch (const TagRefused& refused) {
        message = refused.what();
        return kRefusedByBuilder;
    }
    return kConverted;
}

ChildResult RunInChild(const std::vector<std::uint8_t>& bytes) {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit memory{std::uint64_t{3} << 30, std::uint64_t{3} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::alarm(120);  // a hang ends the child instead of the suite
        std::string message;
        Outcome outcome = kOther;
        try {
            outcome = LoadAndConvert(bytes, message);
        } catch (const std::exception& error) {
            message = error.what();
        }
        [[maybe_unused]] const auto written = ::write(pipe[1], message.data(), message.size());
        ::_exit(outcome);
    }
    ::close(pipe[1]);
    ChildResult result;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    result.outcome = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

// A small sound tag: one lightmap, one material of three vertices.
std::vector<std::uint8_t> SmallTag(fixture::Layout& laid) {
    return fixture::BuildTagBytes(fixture::SmallTriangleTag(), &laid);
}

TEST(HostileCounts, AreRefusedWithinTheBudgets) {
    fixture::Layout laid;
    const std::vector<std::uint8_t> sound = SmallTag(laid);
    const std::size_t material = laid.materialRecordsOffset;
    const std::size_t lightmap = laid.lightmapBlockOffset;
    const struct {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        int outcome;
        const char* named;  // what the message must name
    } cases[] = {
        {"lightmaps", 324, 0x7FFFFFFF, kRefusedByLoader, "2147483647"},
        {"lightmaps above the range", 324, 0xFFFFFFFF, kRefusedByLoader, "4294967295"},
        {"20-byte elements", 228, 0x7FFFFFFF, kRefusedByLoader, "20-byte elements"},
        {"leading item length", 72, 0xFFFFFFFF, kRefusedByLoader, "leading item"},
        {"sub-block count", laid.triangleBlockOffset - 96, 0x7FFFFFFF, kRefusedByLoader,
         "sub-block 0"},
        {"materials", lightmap + 20, 0x7FFFFFFF, kRefusedByLoader, "2147483647 materials"},
        {"vertices", material + 180, 0x7FFFFFFF, kRefusedByLoader, "vertex count"},
        {"lightmap vertices", material + 200, 0x7FFFFFFF, kRefusedByLoader,
         "lightmap vertex count"},
        {"vertices within the range", material + 180, 30000000, kRefusedByBuilder, "30000000"},
        {"triangles", material + 24, 0x7FFFFFFF, kRefusedByLoader, "triangle count"},
        {"triangles within the range", material + 24, 300000000, kRefusedByBuilder, "300000000"},
        {"path length", material + 8, 0xFFFFFFFF, kRefusedByLoader, "path length"},
        {"data size", material + 216, 0xFFFFFFFF, kRefusedByLoader, "first data size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = sound;
        fixture::PutUInt32BE(bytes, c.offset, c.value);
        const ChildResult result = RunInChild(bytes);
        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
        EXPECT_LT(result.peakKilobytes, 256 * 1024) << "peak memory of the child in KiB";
    }
}

// Many lightmaps or materials whose records lie past the end are within the budget: they
// load, as tags that end early do, and cost memory in proportion to their count.
// A zeroed file of 400 bytes with one lightmap whose record lies inside it, where its
// material count can be set.
std::vector<std::uint8_t> ZeroedTagWithOneLightmap(std::size_t& materialCountOffset) {
    std::vector<std::uint8_t> bytes(400, 0);
    fixture::PutUInt32BE(bytes, 324, 1);
    const TagLayout layout = WalkTagLayout(MakeTagImage(bytes));
    materialCountOffset = static_cast<std::size_t>(layout.lightmapBlockOffset) + 20;
    bytes.resize(std::max(bytes.size(), materialCountOffset + 4), 0);
    return bytes;
}

TEST(HostileCounts, CountsWithinTheBudgetLoad) {
    std::size_t materialCount = 0;
    const std::vector<std::uint8_t> oneLightmap = ZeroedTagWithOneLightmap(materialCount);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t offset;
        std::uint32_t value;
        bool countsMaterials;  // else lightmaps
        long peakKilobytes;
    } cases[] = {
        {"a million lightmaps", std::vector<std::uint8_t>(400, 0), 324, 1000000, false, 512 * 1024},
        // Found by fuzzing: a file of two kilobytes whose lightmap claims four million
        // materials past its end, each named "g_".
        {"four million materials", oneLightmap, materialCount, 4000000, true, 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.bytes;
        fixture::PutUInt32BE(bytes, c.offset, c.value);
        const TagLayout layout = WalkTagLayout(MakeTagImage(bytes));
        EXPECT_EQ(c.countsMaterials ? layout.totalMaterialCount : layout.lightmapCount,
                  static_cast<std::int32_t>(c.value));
        const ChildResult result = RunInChild(bytes);
        EXPECT_EQ(result.outcome, kConverted) << result.message;
        EXPECT_LT(result.peakKilobytes, c.peakKilobytes) << "peak memory of the child in KiB";
    }
}

}  // namespace
}  // namespace quarvel
