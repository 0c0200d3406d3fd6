/*
 * Walks a tag's layout, then builds its material table under the same budget.
 */
#include "loader/LoadedTag.h"

#include "loader/TagLayout.h"

namespace quarvel {

LoadedTag LoadTagFromImage(TagImage image, NameSink& names, std::uint64_t tableBudget) {
    const TagLayout layout = WalkTagLayout(image, tableBudget);
    LightmapSet set = BuildMaterialTable(image, layout, names, tableBudget);
    // The image is moved last, since both steps above read it.
    return LoadedTag{std::move(image), std::move(set)};
}

LoadedTag LoadTag(const std::string& path, NameSink& names) {
    return LoadTagFromImage(LoadTagImage(path), names);
}

}  // namespace quarvel
