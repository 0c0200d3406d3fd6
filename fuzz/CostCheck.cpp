#include "CostCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "export/ObjTextBudget.h"
#include "export/TextPiece.h"
#include "fixture/CountingAllocator.h"
#include "loader/LoadedTag.h"
#include "loader/MaterialTable.h"
#include "loader/TagLayout.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::fuzz {
namespace {

using fixture::PeakAllocationOf;

// What a step may take beyond its stated bound: the small vectors and strings of its own
// bookkeeping, which no bound counts.
constexpr std::uint64_t kSlackBytes = std::uint64_t{256} << 10;

[[noreturn]] void Exceeded(const char* step, std::uint64_t held, std::uint64_t bound) {
    std::fprintf(stderr, "cost check failed: %s held %llu bytes, its bound is %llu\n", step,
                 static_cast<unsigned long long>(held), static_cast<unsigned long long>(bound));
    std::abort();
}

void Hold(const char* step, std::uint64_t held, std::uint64_t bound) {
    if (held > bound + kSlackBytes) Exceeded(step, held, bound);
}

}  // namespace

void CheckCost(const std::uint8_t* data, std::size_t size) {
    TagImage image = MakeTagImage(std::vector<std::uint8_t>(data, data + size));
    // The load: its layout's counts, then its tables' entries as the loader's budget counts
    // them, and the names, whose paths never overlap in the file.
    std::uint64_t tableBound = 0;
    LightmapSet set;
    try {
        const std::uint64_t walked = PeakAllocationOf([&] {
            const TagLayout layout = WalkTagLayout(image);
            tableBound = static_cast<std::uint64_t>(layout.lightmapCount) * kBytesPerLightmap +
                         static_cast<std::uint64_t>(layout.totalMaterialCount) * kBytesPerMaterial +
                         size;
            NoNames names;
            set = BuildMaterialTable(image, layout, names);
        });
        Hold("the load", walked, LayoutBytes(image) + tableBound);
    } catch (const TagRefused&) {
        return;
    }

    // The streamed check at the smallest grid, its figures only, as --stats runs it.
    constexpr int kGrid = kMinUvSize;
    const UvTagCost cost = UvCheckCost(image, set);
    try {
        RefuseBeyondUvBudget(cost, kGrid, false, false);
        UvPageStream stream;
        // A row's worth of text per page, as --stats writes.
        stream.visit = [](const CheckedUvPage& page) {
            return std::to_string(page.Stats().lightmap) + std::string(120, '\t') + "\n";
        };
        stream.write = [](std::string_view) {};
        const std::uint64_t checked =
            PeakAllocationOf([&] { StreamUvPages(image, set, {kGrid}, 1, stream); });
        Hold("the UV check", checked, UvCheckBytes(cost, kGrid, false, 1, false));
    } catch (const TagRefused&) {
    }

    // The build: its text never grows past its reservation.
    try {
        objtext::CheckConvertible(set, objtext::TotalsOf(set), ObjGroups::kLightmaps);
    } catch (const TagRefused&) {
        return;
    }
    const std::uint64_t reserved = objtext::TextReservation(image, set, ObjGroups::kLightmaps);
    NoProgress progress;
    const std::uint64_t built = PeakAllocationOf([&] { BuildObjText(image, set, progress); });
    Hold("the OBJ build", built, reserved + objtext::kPieceBufferBytes);
}

}  // namespace quarvel::fuzz
