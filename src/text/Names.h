#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names the program gives and expects, written once: the tag files' suffix, the file
// prompts' filters, the OBJ group of a lightmap page and the name of its picture, and how many
// pages a real level can have.
namespace quarvel {

inline constexpr std::string_view kTagSuffix = ".scenario_structure_bsp";

// One entry of a file prompt's filter.
struct FileFilter {
    std::string description;  // "Structure BSP Tags (*.scenario_structure_bsp)"
    std::string pattern;      // "*.scenario_structure_bsp"
};
FileFilter TagFilter();
FileFilter MeshFilter();  // "Wavefront Object (*.obj*)"

// Lightmap n's OBJ group, the name the UV check and its windows give the page too.
inline constexpr char kLightmapGroupPrefix[] = "Lightmap_";
std::string LightmapGroupName(std::int64_t lightmap);  // "Lightmap_n"

// The picture of page n of a tag whose file name without kTagSuffix is `stem`:
// "STEM.lightmap_n.png". Given a text for n, the name as a pattern: "NAME.lightmap_N.png".
std::string UvPictureName(std::string_view stem, std::int64_t lightmap);
std::string UvPictureName(std::string_view stem, std::string_view lightmap);

// Real levels have a few dozen lightmap pages. A tag that claims more than this is damaged: it
// gets no picture per page (they would fill the disk), and its pages are gathered on one thread
// (they cost only their count).
inline constexpr std::int32_t kMostLevelPages = 4096;

}  // namespace quarvel
