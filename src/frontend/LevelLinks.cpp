/*
 * Carries a selection from one window's model to the other; nothing is redrawn here.
 */
#include "frontend/LevelLinks.h"

namespace quarvel {

void ShowPickOnUvPage(const LevelPick& pick, const LoadedTag& tag, const std::string& path,
                      UvPageModel& uv) {
    // Opening comes first, as the page and chart belong to the pick's tag.
    if (!uv.IsOpen() || uv.Tag() != &tag) uv.Open(tag, path);
    uv.ChoosePage(pick.page);
    uv.HighlightChart(pick.chart);
}

void FollowUvPointer(const UvPageModel& uv, LevelViewModel& level) {
    level.HighlightUvChart(uv.CurrentPage(), uv.HighlightedChart());
}

void ChooseCulprit(std::size_t index, UvPageModel& uv, LevelViewModel& level) {
    uv.ChooseCulprit(index);
    const std::vector<UvMaterialPair>& pairs = uv.Culprits();
    // An index past the list leaves the 3D view untouched.
    if (index >= pairs.size()) return;
    level.ShowMaterials(uv.CurrentPage(), static_cast<std::uint32_t>(pairs[index].materialA),
                        static_cast<std::uint32_t>(pairs[index].materialB));
}

}  // namespace quarvel
