#pragma once

#include <cstdint>
#include <string>

#include "cli/ConvertSettings.h"
#include "cli/TagJob.h"
#include "cli/TagOutcome.h"

namespace quarvel::cli {

// Checks one tag's UV layouts on up to job.threads threads, within the batch's share: its
// --stats rows and --overlaps lines to job.write as each page is known, in lightmap order, its
// --uv-layout pictures into their folder. Failures become the outcome's diagnostics; nothing
// throws.
void CheckOne(const std::string& tagPath, const ConvertSettings& settings, const TagJob& job,
              TagOutcome& outcome);

// The tag's file name without ".scenario_structure_bsp": the start of its pictures' names,
// NAME.lightmap_N.png.
std::string UvLayoutFileStem(const std::string& tagPath);

}  // namespace quarvel::cli
