#pragma once

#include <cstdint>
#include <string>

namespace quarvel {

// Two materials of a page whose texels overlap or bleed into each other (see UvOverlapPairs).
struct UvMaterialPair {
    std::int32_t materialA = 0, materialB = 0;  // global indices, materialA <= materialB
    const std::string* nameA = nullptr;         // the set's display names
    const std::string* nameB = nullptr;
    std::int64_t overlapTexels = 0;
    std::int64_t bleedTexels = 0;
};

}  // namespace quarvel
