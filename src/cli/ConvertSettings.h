#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/ObjGroups.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {

// What the command line asked for, after parsing.
struct ConvertSettings {
    std::vector<std::string> tags;
    std::optional<std::string> output;         // -o; "-" is standard output
    bool listNames = false;                    // --list
    int jobs = 1;                              // -j, 1 to kMaxJobs
    bool quiet = false;                        // -q
    ObjGroups groups = ObjGroups::kLightmaps;  // --groups
    // --stats and --uv-layout check the lightmap UV layouts instead of converting.
    bool uvStats = false;                       // --stats
    bool uvOverlaps = false;                    // --overlaps
    std::optional<std::string> uvLayoutFolder;  // --uv-layout
    int uvSize = kDefaultUvSize;                // --uv-size
    int uvPadding = kBilinearReach;             // --uv-padding
    bool uvDensityView = false;                 // --uv-view density
    // --list, --stats and --overlaps to a terminal show control characters in names and paths
    // escaped; a pipe or a file gets their bytes unchanged.
    bool escapeOutput = false;
};

// Whether the settings ask for the UV layout check rather than a conversion.
inline bool ChecksUvLayouts(const ConvertSettings& settings) {
    return settings.uvStats || settings.uvOverlaps || settings.uvLayoutFolder.has_value();
}

inline constexpr int kMaxJobs = 1024;

inline constexpr const char* kProgramName = "quarvel-convert";

// Exit statuses.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsageError = 2;

}  // namespace quarvel::cli
