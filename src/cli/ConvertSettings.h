#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarvel::cli {

// What the command line asked for, after parsing.
struct ConvertSettings {
    std::vector<std::string> tags;
    std::optional<std::string> output;  // -o; "-" is standard output
    bool listNames = false;             // --list
    int jobs = 1;                       // -j
    bool quiet = false;                 // -q
};

inline constexpr const char* kProgramName = "quarvel-convert";

// Exit statuses.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsageError = 2;

}  // namespace quarvel::cli
