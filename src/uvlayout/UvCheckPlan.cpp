/*
 * Estimates from a tag's record counts how many bytes its check will hold, then turns that into a
 * number of pages to run at once or a refusal. UvCheckCost takes the counts, UvPageBytes prices
 * one page and UvCheckBytes adds what is held once per tag. Both decisions rest on these same
 * sums, so a change to one price moves them together.
 */
#include "uvlayout/UvCheckPlan.h"

#include <algorithm>
#include <string>

#include "errors/Errors.h"
#include "loader/MaterialRecords.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/TextureLines.h"

namespace quarvel {

UvTagCost UvCheckCost(const TagImage& image, const LightmapSet& set) {
    UvTagCost cost;
    std::uint64_t faces = 0;
    std::uint64_t materials = 0;
    for (std::size_t n = 0; n < set.lightmaps.size(); ++n) {
        std::uint64_t lines = 0;
        for (const LightmapMaterial& material : set.lightmaps[n].materials) {
            const MaterialRecords records = RecordsOf(image, material);
            lines += static_cast<std::uint64_t>(records.liveTriangles.count);
            // Adds 1 for a material with vertices and 0 otherwise.
            materials += records.vertices > 0;
        }
        faces += lines;
        // The strict comparison keeps the first of equally large pages; a tag without face lines
        // stays at page 0 with 0 lines.
        if (lines > cost.largestPageFaceLines) {
            cost.largestPageFaceLines = lines;
            cost.largestPage = static_cast<std::int32_t>(n);
        }
    }
    cost.fileLinesBytes = materials * sizeof(uvlayout::MaterialLines);
    // A source keeps each page's figures and triangles, and its start while it is gathered.
    cost.keptBytes =
        faces * sizeof(uvlayout::PageTriangle) +
        set.lightmaps.size() * (sizeof(uvlayout::GatheredPage) + sizeof(uvlayout::PageStart));
    return cost;
}

std::uint64_t UvPageBytes(const UvTagCost& cost, int size, bool pictures) {
    // Widened before multiplying, so a large size cannot overflow int. For 1000 face lines at size
    // 1024 without pictures, the sum is 320000 + 8388608 + 524288 = 9232896 bytes.
    const auto texels = static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(size);
    return cost.largestPageFaceLines * kUvBytesPerFaceLine +
           texels * (pictures ? kUvPictureBytesPerTexel : kUvFigureBytesPerTexel) +
           static_cast<std::uint64_t>(size) * kUvBytesPerColumn;
}

std::uint64_t UvCheckBytes(const UvTagCost& cost, int size, bool pictures, int pagesAtOnce,
                           bool keptSource) {
    return cost.fileLinesBytes + (keptSource ? cost.keptBytes : kUvStreamedRoundBytes) +
           static_cast<std::uint64_t>(std::max(pagesAtOnce, 1)) * UvPageBytes(cost, size, pictures);
}

int UvPagesAtOnce(const UvTagCost& cost, int size, bool pictures, std::int32_t pages, int threads,
                  bool keptSource, std::uint64_t budget) {
    // A one-page total less that page leaves the part that does not grow with the number of pages.
    const std::uint64_t fixed =
        UvCheckBytes(cost, size, pictures, 1, keptSource) - UvPageBytes(cost, size, pictures);
    // Unsigned subtraction would wrap to a huge room if the fixed part exceeded the budget.
    const std::uint64_t room = budget > fixed ? budget - fixed : 0;
    // At least one page, even when none fits; refusing is left to RefuseBeyondUvBudget. With 1020
    // MiB of room and pages of 28.5 MiB, memory allows 35, and 8 threads then cut that to 8.
    const std::uint64_t byMemory = std::max<std::uint64_t>(
        1, room / std::max<std::uint64_t>(UvPageBytes(cost, size, pictures), 1));
    return static_cast<int>(
        std::min<std::uint64_t>({static_cast<std::uint64_t>(std::max(threads, 1)), byMemory,
                                 static_cast<std::uint64_t>(std::max(pages, 1))}));
}

void RefuseBeyondUvBudget(const UvTagCost& cost, int size, bool pictures, bool keptSource) {
    const std::uint64_t bytes = UvCheckBytes(cost, size, pictures, 1, keptSource);
    // The texels are the size's, which the user chose: beyond a quarter of the budget (a page of
    // 8192 x 8192 drawn needs more than the whole) they are not the tag's to pay for.
    const std::uint64_t texels = UvPageBytes(UvTagCost{}, size, pictures);
    const std::uint64_t quarter = kUvCheckBudgetBytes / 4;
    if (bytes <= kUvCheckBudgetBytes + (texels > quarter ? texels - quarter : 0)) return;
    // Names the larger cause: the kept source when it outweighs the largest page, otherwise that
    // page.
    const std::string what = keptSource && cost.keptBytes > UvPageBytes(cost, size, pictures)
                                 ? "the tag's lightmaps and their face lines would need "
                                 : "lightmap " + std::to_string(cost.largestPage) + " holds " +
                                       std::to_string(cost.largestPageFaceLines) +
                                       " face lines that would need ";
    throw TagRefused(what + std::to_string(bytes >> 20) + " MiB for the UV check, more than its " +
                     "budget of " + std::to_string(kUvCheckBudgetBytes >> 20) + " MiB");
}

}  // namespace quarvel
