#pragma once

// The UV check's figures as tab-separated text, as the command-line tool prints them and the
// web page offers them: one header line and one line per page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uvlayout/UvLayoutStats.h"
#include "uvlayout/UvMaterialPair.h"

namespace quarvel {

// A field of the table: backslash, tab, newline and carriage return written as \\, \t, \n and
// \r, so that a tag path or a material name can neither split a line nor a column.
std::string TsvField(std::string_view text);

// The --stats header; `tagColumn` puts a tag column first, for a batch.
std::string UvStatsHeader(bool tagColumn);

// One page's line, after `tagField` (a TsvField) and a tab when it is not empty.
std::string UvStatsLine(const UvLayoutStats& stats, std::string_view tagField = {});

// The --overlaps table, which names the culprits: its header, and one line per pair of a page,
// the materials by their display names.
std::string UvOverlapsHeader(bool tagColumn);
std::string UvOverlapsLines(std::int32_t lightmap, const std::vector<UvMaterialPair>& pairs,
                            std::string_view tagField = {});

}  // namespace quarvel
