#pragma once
// The platform tests' folder of their own and the few helpers they share.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/Errors.h"
#include "platform/FileSystem.h"

namespace quarvel::testing {

namespace fs = std::filesystem;

inline std::string ReadBack(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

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
    ADD_FAILURE() << "no FileError for " << path;
    return {};
}

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        for (;;) {
            folder_ = fs::temp_directory_path() / ("quarvel-platform-" + std::to_string(seed()));
            if (fs::create_directory(folder_)) break;
        }
    }
    void TearDown() override {
        // Read-only files cannot be removed on Windows.
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        fs::remove_all(folder_);
    }
    fs::path Local(const std::string& utf8Name) const { return folder_ / PathFromUtf8(utf8Name); }
    std::string PathOf(const std::string& utf8Name) const { return Utf8FromPath(Local(utf8Name)); }
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(Utf8FromPath(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

}  // namespace quarvel::testing
