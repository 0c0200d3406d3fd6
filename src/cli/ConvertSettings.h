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
    int jobs = 1;                              // -j
    bool quiet = false;                        // -q
    ObjGroups groups = ObjGroups::kLightmaps;  // --groups
    // --stats and --uv-layout check the lightmap UV layouts instead of converting.
    bool uvStats = false;                       // --stats
    bool uvOverlaps = false;                    // --overlaps
    std::optional<std::string> uvLayoutFolder;  // --uv-layout
    int uvSize = kDefaultUvSize;                // --uv-size
    int uvPadding = kBilinearReach;             // --uv-padding
    bool uvDensityView = false;                 // --uv-view density
    // --list to a terminal shows control characters in names escaped; a pipe or a file gets
    // the names' bytes unchanged.
    bool escapeListedNames = false;
};

// Whether the settings ask for the UV layout check rather than a conversion.
inline bool ChecksUvLayouts(const ConvertSettings& settings) {
    return settings.uvStats || settings.uvOverlaps || settings.uvLayoutFolder.has_value();
}

inline constexpr const char* kProgramName = "quarvel-convert";

// Exit statuses.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsageError = 2;

}  // namespace quarvel::cli
