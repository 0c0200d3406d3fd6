#include "cli/BudgetedLoad.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "loader/MaterialTable.h"
#include "loader/TagLayout.h"
#include "platform/FileSystem.h"

namespace quarvel::cli {

LoadedTag LoadWithinShare(const std::string& path, NameSink& names, MemoryBudget::Share& share) {
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(PathFromUtf8(path), error);
    // A file that cannot be measured is refused by the read, which names the reason.
    share.Grow(error ? 0 : static_cast<std::uint64_t>(fileBytes));
    TagImage image = LoadTagImage(path);
    // The layout's counts and the lightmaps' entries are known from the claimed count before the
    // walk; the materials' only after it.
    const std::uint64_t layoutBytes = LayoutBytes(image);
    const std::uint64_t lightmapBytes = layoutBytes / sizeof(std::int32_t) * kBytesPerLightmap;
    share.Grow(layoutBytes + lightmapBytes);
    LightmapSet set;
    {
        const TagLayout layout = WalkTagLayout(image);
        share.Grow(static_cast<std::uint64_t>(layout.lightmapCount) * kBytesPerLightmap +
                   static_cast<std::uint64_t>(layout.totalMaterialCount) * kBytesPerMaterial -
                   std::min(lightmapBytes,
                            static_cast<std::uint64_t>(layout.lightmapCount) * kBytesPerLightmap));
        set = BuildMaterialTable(image, layout, names);
    }
    share.ShrinkTo(share.Held() - layoutBytes);  // the layout's counts are gone
    return LoadedTag{std::move(image), std::move(set)};
}

}  // namespace quarvel::cli
