/*
 * Composes filter, group and picture names from the shared constants, so that a changed suffix or
 * prefix carries through to each name built on it.
 */
#include "text/Names.h"

namespace quarvel {

FileFilter TagFilter() {
    const std::string pattern = "*" + std::string(kTagSuffix);
    return FileFilter{"Structure BSP Tags (" + pattern + ")", pattern};
}

FileFilter MeshFilter() {
    return FileFilter{"Wavefront Object (*.obj*)", "*.obj*"};
}

std::string LightmapGroupName(std::int64_t lightmap) {
    return kLightmapGroupPrefix + std::to_string(lightmap);
}

// Turns the number into text for the overload below: "a" and 3 give "a.lightmap_3.png".
std::string UvPictureName(std::string_view stem, std::int64_t lightmap) {
    return UvPictureName(stem, std::to_string(lightmap));
}

std::string UvPictureName(std::string_view stem, std::string_view lightmap) {
    return std::string(stem) + ".lightmap_" + std::string(lightmap) + ".png";
}

}  // namespace quarvel
