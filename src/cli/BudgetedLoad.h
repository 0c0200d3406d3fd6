#pragma once

#include <cstdint>
#include <string>

#include "loader/LoadedTag.h"
#include "platform/MemoryBudget.h"

namespace quarvel::cli {

// What the tags of a batch hold at once beside the oldest of them (MemoryBudget): tags are
// admitted while their estimates fit, and the oldest in flight always runs, so that a batch's
// peak stays near that of its largest tag run alone. Tags of a few megabytes (a level's
// tables, a page's texels) still run side by side; tags that claim more run one at a time.
inline constexpr std::uint64_t kBatchBudgetBytes = std::uint64_t{64} << 20;

// Loads the tag as LoadTag does, taking from `share` what each step holds before holding it:
// the file's bytes, the layout's counts, the tables' entries (as the loader's budget counts
// them). Throws as LoadTag does.
LoadedTag LoadWithinShare(const std::string& path, NameSink& names, MemoryBudget::Share& share);

}  // namespace quarvel::cli
