#pragma once

#include <cstdint>
#include <vector>

#include "readers/TagImage.h"

namespace quarvel {

// Where the walk found the tag's triangle block and lightmap records.
struct TagLayout {
    std::int32_t lightmapCount = 0;
    double triangleBlockOffset = 0;
    double lightmapBlockOffset = 0;
    std::vector<std::int32_t> materialCounts;  // one per lightmap, in record order
    std::int32_t totalMaterialCount = 0;
    double materialRecordsOffset = 0;
};

// The bytes of a tag's fixed part, where the walk reads its counts; a file shorter than this
// cannot be a tag.
inline constexpr std::int32_t kFixedPartBytes = 712;

// The loader's memory budget for its tables (the layout's and the material table's
// per-lightmap and per-material entries); a tag whose counts would need more is refused.
inline constexpr std::uint64_t kTableBudgetBytes = std::uint64_t{1} << 30;
// What one lightmap and one material cost in the tables, rounded up, for the budget check.
inline constexpr std::uint64_t kBytesPerLightmap = 64;
inline constexpr std::uint64_t kBytesPerMaterial = 192;

// Walks the fixed part and the blocks before the lightmap records. Values past the end of the
// file read as 0. Throws TagRefused when a count, product or sum leaves the signed 32-bit
// range, a read falls on the file's last two or three bytes, or the lightmap count exceeds
// the table budget (`tableBudget` bytes; a caller may ask for less than kTableBudgetBytes).
TagLayout WalkTagLayout(const TagImage& image, std::uint64_t tableBudget = kTableBudgetBytes);

// What WalkTagLayout would hold for the image (a count per claimed lightmap), known before it
// walks, so that a batch can wait for the memory first; 0 for a tag the walk refuses at once.
std::uint64_t LayoutBytes(const TagImage& image, std::uint64_t tableBudget = kTableBudgetBytes);

}  // namespace quarvel
