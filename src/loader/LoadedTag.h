#pragma once

#include <cstdint>
#include <string>

#include "loader/MaterialTable.h"
#include "loader/TagLayout.h"
#include "readers/TagImage.h"

namespace quarvel {

// A tag's bytes and the table made from them. They are only ever replaced together, so the
// table's offsets always point into the bytes they were read from.
struct LoadedTag {
    TagImage image;
    LightmapSet set;
};

// Reads the file, walks its layout and builds its material table; the names reach `names`
// only after everything has succeeded. Throws FileError or TagRefused.
LoadedTag LoadTag(const std::string& path, NameSink& names);

// The same for bytes already in memory, the tables within `tableBudget` bytes (see TagLayout.h).
LoadedTag LoadTagFromImage(TagImage image, NameSink& names,
                           std::uint64_t tableBudget = kTableBudgetBytes);

}  // namespace quarvel
