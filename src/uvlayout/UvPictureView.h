#pragma once

#include <cstdint>

namespace quarvel {

// What a picture shows. The page is size x size pixels, the page's (0, 0) at the bottom left
// (picture row size - 1 - r is texel row r). With `legend`, a strip below it gives the page's
// name, the size and the key figures, so the picture is taller than wide (the command-line
// tool's pictures have it; a window shows the figures beside the page).
struct UvPictureView {
    bool fill = true;      // covered texels, in blue
    bool overlap = true;   // texels covered twice, in red
    bool bleed = true;     // texels within reach of another chart, in orange
    bool density = false;  // texel density as a heat map in place of the fill
    bool legend = false;
    bool frame = false;  // a grey frame around the page, outside its texels (else on them)
    std::int64_t highlightChart = -1;  // a chart of the page drawn brighter; -1 none
    // Up to two materials (global indices) whose triangles are drawn brighter; -1 none.
    std::int64_t highlightMaterialA = -1;
    std::int64_t highlightMaterialB = -1;
};

}  // namespace quarvel
