#pragma once

#include <string>

#include "cli/ConvertSettings.h"
#include "cli/TagOutcome.h"

namespace quarvel::cli {

// Converts one tag to OBJ text and saves it (to settings.output, "-" for standard output, or
// beside the tag), or with --list puts its material names into the outcome's standard output.
// Failures become the outcome's diagnostics; nothing throws. `buildThreads`: the threads the
// build may use for itself.
void ConvertOne(const std::string& tagPath, const ConvertSettings& settings, int buildThreads,
                TagOutcome& outcome);

}  // namespace quarvel::cli
