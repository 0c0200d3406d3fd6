/*
 * Turns a colour mode into packed corner colours and into the legend that explains them.
 * CornerColours walks the mesh page by page and looks up each triangle's verdict by its place
 * within the page, so verdicts must be in the mesh's triangle order. Legend draws on the same
 * palette, heat function and constants; a mode changed in one switch has to change in the other,
 * or the legend stops matching the picture.
 */
#include "scene/SceneColours.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace quarvel {
namespace {

// Overlap outranks bleeding, so a triangle with both shows the overlap colour.
const UvRgba& PickVerdictColour(const UvTriangleVerdict& verdict) {
    if (verdict.overlapped) return kOverlapColour;
    if (verdict.bleeding) return kBleedColour;
    return kNeutralColour;
}

// The page's verdict for a triangle, none when the page was not checked or holds fewer.
const UvTriangleVerdict* VerdictOf(const std::vector<PageVerdicts>& verdicts, std::int32_t page,
                                   std::size_t within) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (page < 0 || static_cast<std::size_t>(page) >= verdicts.size()) return nullptr;
    const auto& triangles = verdicts[static_cast<std::size_t>(page)].triangles;
    return within < triangles.size() ? &triangles[within] : nullptr;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

const char* ColourModeLabel(ColourMode mode) {
    switch (mode) {
        case ColourMode::page:
            return "By page";
        case ColourMode::material:
            return "By material";
        case ColourMode::uvCheck:
            return "UV check";
        case ColourMode::density:
            return "Density";
        case ColourMode::checker:
            return "Texel checker";
    }
    // Reached by a value outside the five modes.
    return "";
}

// Copies the bytes rather than shifting them together, so red stays first in memory whatever the
// machine's byte order. On a little-endian one, {1, 2, 3, 4} packs to 0x04030201.
std::uint32_t PackColour(const UvRgba& colour) {
    std::uint32_t packed;
    std::memcpy(&packed, colour.data(), sizeof packed);
    return packed;
}

UvRgba PaletteColour(std::uint32_t number) {
    // Hues a golden angle apart, two lightness levels alternating.
    const double hue = std::fmod(number * 0.618033988749895, 1.0) * 6;
    // Number 0 gives {217, 54, 54}. Number 1 has hue 3.708, so sector 3 with x = 0.292, and the
    // darker level makes it {41, 78, 166}.
    const double light = number % 2 == 0 ? 0.85 : 0.65;
    const double x = 1 - std::fabs(std::fmod(hue, 2) - 1);
    double rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue);
    const double pattern[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    // The 0.25 floor keeps every channel above black, and the clamp keeps the sector within the
    // table's six rows. The largest result is 0.85 * 255, about 217, so the cast to a byte does
    // not overflow.
    for (int k = 0; k < 3; ++k) rgb[k] = 0.25 + 0.75 * pattern[std::clamp(sector, 0, 5)][k];
    const auto byte = [&](double v) {
        return static_cast<std::uint8_t>(std::lround(v * light * 255));
    };
    return {byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), 255};
}

std::vector<std::uint32_t> CornerColours(ColourMode mode, const LevelMesh& mesh,
                                         const std::vector<PageVerdicts>& verdicts) {
    const std::size_t triangles = mesh.TriangleCount();
    std::vector<std::uint32_t> colours(triangles * 3, PackColour(kNeutralColour));
    // pageFirst has one entry more than there are pages, its last being the triangle count; a mesh
    // that was not built has none at all.
    const std::size_t pages = mesh.pageFirst.empty() ? 0 : mesh.pageFirst.size() - 1;
    for (std::size_t p = 0; p < pages; ++p) {
        const std::uint32_t first = mesh.pageFirst[p];
        const std::uint32_t end = mesh.pageFirst[p + 1];
        // A page without verdicts passes a median of 0 to the heat colour.
        const double median = p < verdicts.size() ? verdicts[p].medianDensity : 0;
        for (std::uint32_t t = first; t < end; ++t) {
            UvRgba colour = kNeutralColour;
            const UvTriangleVerdict* verdict =
                VerdictOf(verdicts, static_cast<std::int32_t>(p), t - first);
            switch (mode) {
                case ColourMode::page:
                    colour = PaletteColour(static_cast<std::uint32_t>(p));
                    break;
                case ColourMode::material:
                    // Materials are stored per corner, so the triangle's first corner speaks for
                    // it. Widening t first keeps the product from wrapping at 32 bits.
                    colour = PaletteColour(mesh.materials[3 * std::size_t{t}]);
                    break;
                case ColourMode::uvCheck:
                    // Without a verdict the triangle keeps the neutral colour set above.
                    if (verdict) colour = PickVerdictColour(*verdict);
                    break;
                case ColourMode::density:
                    // A missing verdict is passed on as density 0.
                    colour = UvHeatColour(verdict ? verdict->unitDensity : 0.0f, median);
                    break;
                case ColourMode::checker:
                    // The buffer carries just the light square's colour; the pattern is not in it.
                    colour = kCheckerColour;
                    break;
            }
            // The same colour goes to the three corners, so nothing blends across the triangle.
            std::fill_n(colours.begin() + 3 * static_cast<std::ptrdiff_t>(t), 3,
                        PackColour(colour));
        }
    }
    return colours;
}

std::vector<LegendEntry> Legend(ColourMode mode, const LevelMesh& mesh,
                                const std::vector<const std::string*>& names, int checkerSize) {
    std::vector<LegendEntry> legend;
    const std::size_t pages = mesh.pageFirst.empty() ? 0 : mesh.pageFirst.size() - 1;
    switch (mode) {
        case ColourMode::page: {
            std::size_t shown = 0, others = 0;
            for (std::size_t p = 0; p < pages; ++p) {
                // Equal starts mean a page without triangles, which gets no line and is not
                // counted among the others.
                if (mesh.pageFirst[p] == mesh.pageFirst[p + 1]) continue;
                // Ten pages with triangles give eight named lines and then "and 2 pages more".
                if (shown++ < kLegendNames) {
                    legend.push_back({PaletteColour(static_cast<std::uint32_t>(p)),
                                      "Lightmap_" + std::to_string(p)});
                } else {
                    ++others;
                }
            }
            if (others > 0)
                legend.push_back(
                    {kNeutralColour, "and " + Count(others, "page more", "pages more")});
            break;
        }
        case ColourMode::material: {
            // The materials in the order their triangles come, each once.
            std::set<std::uint32_t> seen;
            std::size_t others = 0;
            // Steps by triangle, reading its first corner.
            for (std::size_t c = 0; c < mesh.materials.size(); c += 3) {
                const std::uint32_t material = mesh.materials[c];
                if (!seen.insert(material).second) continue;
                // The set already holds this material, hence <= here where the page case, counting
                // afterwards, has <.
                if (seen.size() <= kLegendNames) {
                    // An index beyond the names, or a null entry, falls back to the number as
                    // text.
                    const std::string* name = material < names.size() ? names[material] : nullptr;
                    legend.push_back(
                        {PaletteColour(material), name ? *name : std::to_string(material)});
                } else {
                    ++others;
                }
            }
            if (others > 0)
                legend.push_back(
                    {kNeutralColour, "and " + Count(others, "material more", "materials more")});
            break;
        }
        case ColourMode::uvCheck:
            legend = {{kOverlapColour, "Covers texels that another triangle covers too"},
                      {kBleedColour, "Its chart bleeds into another chart"},
                      {kNeutralColour, "No problem found"}};
            break;
        case ColourMode::density:
            // The arguments are density and median, so the pairs stand for the ratios 1/4, 1 and 4
            // and the swatches come from the function that colours the triangles.
            legend = {{UvHeatColour(1, 4), "A quarter of its page's median density or less"},
                      {UvHeatColour(1, 1), "Its page's median density"},
                      {UvHeatColour(4, 1), "Four times its page's median or more"},
                      {kUvFillColour, "No density (no UV or no area)"}};
            break;
        case ColourMode::checker: {
            const std::string size = std::to_string(checkerSize);
            // Darkens red, green and blue but not alpha: {226, 226, 220} becomes {124, 124, 121}.
            UvRgba dark = kCheckerColour;
            for (std::size_t k = 0; k < 3; ++k)
                dark[k] = static_cast<std::uint8_t>(std::lround(dark[k] * kCheckerDark));
            legend = {{kCheckerColour, "One lightmap texel of a " + size + " x " + size + " page"},
                      {dark, "The texel beside it"}};
            break;
        }
    }
    return legend;
}

}  // namespace quarvel
