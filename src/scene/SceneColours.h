#pragma once

// The 3D view's colour modes: a colour per corner for each, and the legend that says what the
// colours mean.

#include <cstdint>
#include <string>
#include <vector>

#include "scene/LevelMesh.h"
#include "uvlayout/HeatColour.h"
#include "uvlayout/TriangleVerdicts.h"

namespace quarvel {

enum class ColourMode { page, material, uvCheck, density, checker };
inline constexpr ColourMode kColourModes[] = {ColourMode::page, ColourMode::material,
                                              ColourMode::uvCheck, ColourMode::density,
                                              ColourMode::checker};

// "By page", "By material", "UV check", "Density", "Texel checker": the toggles' labels.
const char* ColourModeLabel(ColourMode mode);

inline constexpr UvRgba kOverlapColour{235, 28, 36, 255};
inline constexpr UvRgba kBleedColour{245, 150, 20, 255};
inline constexpr UvRgba kNeutralColour{178, 178, 170, 255};
// The texel checker's light squares; the dark ones are this at kCheckerDark.
inline constexpr UvRgba kCheckerColour{226, 226, 220, 255};
inline constexpr float kCheckerDark = 0.55f;

// A colour that tells neighbouring numbers apart (pages, materials).
UvRgba PaletteColour(std::uint32_t number);

// Per page, what the check found for its triangles (empty for a page not checked) and the
// scale of its heat map.
struct PageVerdicts {
    std::vector<UvTriangleVerdict> triangles;
    double medianDensity = 0;
};

// One RGBA colour a corner, packed as its bytes in memory (R first). `verdicts` holds a
// PageVerdicts per page for the UV check and the density modes; the others need none.
std::vector<std::uint32_t> CornerColours(ColourMode mode, const LevelMesh& mesh,
                                         const std::vector<PageVerdicts>& verdicts);

struct LegendEntry {
    UvRgba colour;
    std::string text;
};
// At most this many pages or materials are named one by one.
inline constexpr std::size_t kLegendNames = 8;
// What each colour of the mode means. `names` gives a material's display name by global index.
std::vector<LegendEntry> Legend(ColourMode mode, const LevelMesh& mesh,
                                const std::vector<const std::string*>& names, int checkerSize);

std::uint32_t PackColour(const UvRgba& colour);

}  // namespace quarvel
