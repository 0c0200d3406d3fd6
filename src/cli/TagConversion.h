#pragma once

#include <string>

#include "cli/ConvertSettings.h"
#include "cli/TagJob.h"
#include "cli/TagOutcome.h"

namespace quarvel::cli {

// Converts one tag to OBJ text and saves it (to settings.output, "-" for standard output, or
// beside the tag), or with --list puts its material names into the outcome's standard output.
// Failures become the outcome's diagnostics; nothing throws. The tag's memory is taken from the
// batch's share before it is held; the build uses up to job.threads threads.
void ConvertOne(const std::string& tagPath, const ConvertSettings& settings, const TagJob& job,
                TagOutcome& outcome);

}  // namespace quarvel::cli
