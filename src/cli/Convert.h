#pragma once

#include <cstdio>

#include "cli/ConvertSettings.h"

namespace quarvel::cli {

// Where the tool's output goes; standard output and standard error in the program, files in
// tests.
struct Streams {
    std::FILE* out;
    std::FILE* err;
    bool showProgress;  // progress lines on err (a terminal, and not -q)
};

// Converts, lists or checks the UV layouts of every tag of the settings, up to settings.jobs at
// once. Output and diagnostics, the latter as "quarvel-convert: PATH: reason", come in the
// order of the tags. Returns kAllConverted or kSomeFailed.
int ConvertTags(const ConvertSettings& settings, const Streams& streams);

}  // namespace quarvel::cli
