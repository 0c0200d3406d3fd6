#include "frontend/MaterialList.h"

#include <algorithm>
#include <stdexcept>

namespace quarvel {

MaterialNames::MaterialNames(const LightmapSet& set) : set_(&set) {
    firstOfLightmap_.reserve(set.lightmaps.size());
    for (const Lightmap& lightmap : set.lightmaps) {
        firstOfLightmap_.push_back(count_);
        count_ += lightmap.materials.size();
    }
}

const std::string& MaterialNames::operator[](std::size_t globalIndex) const {
    if (globalIndex >= count_) {
        throw std::out_of_range("material " + std::to_string(globalIndex) + " of " +
                                std::to_string(count_));
    }
    // The last lightmap that starts at or before the index; empty lightmaps share their start
    // with the next one, which is the one that holds it.
    const auto next =
        std::upper_bound(firstOfLightmap_.begin(), firstOfLightmap_.end(), globalIndex);
    const auto lightmap = static_cast<std::size_t>(next - firstOfLightmap_.begin() - 1);
    return set_->lightmaps[lightmap]
        .materials[globalIndex - firstOfLightmap_[lightmap]]
        .displayName;
}

}  // namespace quarvel
