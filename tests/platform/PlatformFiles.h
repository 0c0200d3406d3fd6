/*
 * Gives each test deriving from the fixture its own temporary folder and turns UTF-8 names inside
 * it into paths or path strings. Tests set files up with WriteBytes, run the call under test,
 * directly or inside ReasonOfFailure when it should throw, and then compare contents and NamesIn
 * listings.
 */
#pragma once
// The platform tests' folder of their own and the few helpers they share.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/Errors.h"
#include "fixture/TempFolder.h"
#include "platform/FileSystem.h"

namespace quarvel::testing {

namespace fs = std::filesystem;

using fixture::FileContents;

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The reason of the FileError that `action` throws, which must name `path`.
inline std::string ReasonOfFailure(const std::string& path, const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        return error.what();
    }
    // Reached only when the action returned normally; an exception other than FileError passes on
    // to the test.
    ADD_FAILURE() << "no FileError for " << path;
    return {};
}

class PlatformFiles : public ::testing::Test {
protected:
    fs::path Local(const std::string& utf8Name) const { return folder_ / PathFromUtf8(utf8Name); }
    std::string PathOf(const std::string& utf8Name) const { return Utf8FromPath(Local(utf8Name)); }
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(Utf8FromPath(entry.path().filename()));
        }
        // Directory iteration has no specified order, so sorting lets tests compare against a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fixture::TempFolder temp_;
    // Must stay declared after temp_, since members are initialised in declaration order.
    const fs::path& folder_ = temp_.path();
};

}  // namespace quarvel::testing
