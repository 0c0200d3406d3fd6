#include "loader/TagLayout.h"

#include "errors/Errors.h"
#include "loader/CheckedInt.h"

namespace quarvel {
namespace {

// Bytes taken by `count` elements of `size` bytes.
std::int32_t BlockBytes(std::int32_t count, std::int32_t size, const char* block) {
    return CheckedProduct(count, size, {block});
}

void CheckLightmapBudget(std::int32_t lightmapCount, std::uint64_t tableBudget) {
    if (static_cast<std::uint64_t>(lightmapCount) * kBytesPerLightmap > tableBudget) {
        throw TagRefused("the lightmap count (offset 324) is " + std::to_string(lightmapCount) +
                         ", more than the loader's table budget of " +
                         std::to_string(tableBudget >> 20) + " MiB allows");
    }
}

// The block of 20-byte elements and the variable-length items that follow it; returns the
// offset after the last item.
double SkipItemBlock(const TagImage& image, double elementsStart, std::int32_t count228) {
    const std::int32_t elementBytes =
        BlockBytes(count228, 20, "the size of the block of 20-byte elements (count at 228)");
    // Each item takes the length stored in its element + 1 bytes; a length may use the whole
    // unsigned range, so the sum is kept in double precision, where it stays exact (fewer than
    // 2^27 terms below 2^32).
    double itemBytes = 0;
    for (std::int32_t e = 0; e < count228; ++e) {
        const double p = elementsStart + 20.0 * e;
        if (p + 8 >= TagLength(image)) {
            // Every length from here on lies past the end and reads as 0.
            itemBytes += count228 - e;
            break;
        }
        itemBytes += ReadField(image, p + 8, {"the item length of element", e}) + 1;
    }
    return elementsStart + elementBytes + itemBytes;
}

// The 96-byte element with eight counts, then the eight sub-blocks they count.
std::int32_t SubBlockBytes(const TagImage& image, double countsStart) {
    static constexpr std::int32_t kElementSizes[8] = {12, 16, 8, 8, 20, 12, 24, 16};
    std::int32_t bytes = 96;
    for (int n = 0; n < 8; ++n) {
        const std::int32_t count =
            ReadCount(image, countsStart + 12.0 * n, {"the sub-block count", n});
        const std::int32_t blockBytes =
            CheckedProduct(count, kElementSizes[n], {"the size of sub-block", n});
        bytes = CheckedSum(bytes, blockBytes, {"the size of the sub-blocks"});
    }
    return bytes;
}

}  // namespace

std::uint64_t LayoutBytes(const TagImage& image, std::uint64_t tableBudget) {
    try {
        const std::int32_t lightmaps = ReadCount(image, 324, {"the lightmap count"});
        CheckLightmapBudget(lightmaps, tableBudget);
        return static_cast<std::uint64_t>(lightmaps) * sizeof(std::int32_t);
    } catch (const TagRefused&) {
        return 0;  // the walk refuses the tag before it holds anything
    }
}

TagLayout WalkTagLayout(const TagImage& image, std::uint64_t tableBudget) {
    const std::int32_t leadingItemBytes =
        ReadCount(image, 72, {"the size of the leading item (its length + 1)"}, 1);
    const std::int32_t count228 = ReadCount(image, 228, {"the count of 20-byte elements"});
    const std::int32_t count252 = ReadCount(image, 252, {"the count of 6-byte elements"});
    const std::int32_t count288 = ReadCount(image, 288, {"the count of 16-byte elements"});
    const std::int32_t count300 = ReadCount(image, 300, {"the count of 8-byte elements"});
    const std::int32_t count312 = ReadCount(image, 312, {"the triangle count"});

    TagLayout layout;
    layout.lightmapCount = ReadCount(image, 324, {"the lightmap count"});
    CheckLightmapBudget(layout.lightmapCount, tableBudget);

    const double elementsStart =
        CheckedSum(leadingItemBytes, kFixedPartBytes, {"the end of the leading item"});
    const double countsStart = SkipItemBlock(image, elementsStart, count228);
    const double afterSubBlocks = countsStart + SubBlockBytes(image, countsStart);

    layout.triangleBlockOffset =
        afterSubBlocks + BlockBytes(count252, 6, "the size of the block of 6-byte elements") +
        BlockBytes(count288, 16, "the size of the block of 16-byte elements") +
        BlockBytes(count300, 8, "the size of the block of 8-byte elements");
    layout.lightmapBlockOffset =
        layout.triangleBlockOffset + BlockBytes(count312, 6, "the size of the triangle block");
    const std::int32_t recordBytes =
        BlockBytes(layout.lightmapCount, 32, "the size of the lightmap records");

    layout.materialCounts.reserve(static_cast<std::size_t>(layout.lightmapCount));
    for (std::int32_t i = 0; i < layout.lightmapCount; ++i) {
        const double p = layout.lightmapBlockOffset + 32.0 * i;
        if (p + 20 >= TagLength(image)) {
            // The remaining records lie past the end: no materials.
            layout.materialCounts.resize(static_cast<std::size_t>(layout.lightmapCount), 0);
            break;
        }
        const std::int32_t count = ReadCount(image, p + 20, {"the material count of lightmap", i});
        layout.materialCounts.push_back(count);
        layout.totalMaterialCount =
            CheckedSum(layout.totalMaterialCount, count, {"the total material count"});
    }
    layout.materialRecordsOffset = layout.lightmapBlockOffset + recordBytes;
    return layout;
}

}  // namespace quarvel
