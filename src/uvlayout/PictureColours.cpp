/*
 * Builds the palette that the one-byte pixels of the UV pictures index, and turns a texel density
 * into such an index. The flat colours come first and the heat map's steps follow; HeatIndex
 * relies on that layout when it adds a step to kHeatFirst.
 */
#include "uvlayout/PictureColours.h"

#include <algorithm>
#include <cmath>

#include "uvlayout/HeatColour.h"

namespace quarvel::uvlayout {
namespace {

// Entry n is the colour of the enumerator with value n, so a new colour goes in the same place
// here and in the enum. A forgotten last entry would compile and become all zeros.
constexpr std::array<Rgba, kHeatFirst> kFlatColours{{{34, 38, 46, 255},
                                                     kUvFillColour,
                                                     {150, 220, 120, 255},
                                                     {182, 214, 240, 255},
                                                     {196, 226, 250, 255},
                                                     {255, 200, 200, 255},
                                                     {235, 28, 36, 255},
                                                     {245, 150, 20, 255},
                                                     {150, 150, 150, 255},
                                                     {255, 225, 40, 255},
                                                     {230, 80, 230, 255},
                                                     {235, 235, 235, 255},
                                                     {20, 22, 27, 255},
                                                     {250, 250, 250, 255}}};

}  // namespace

std::uint8_t HeatIndex(double density, double median) {
    const int step = UvHeatStep(static_cast<float>(density), median);
    return step < 0 ? std::uint8_t{kFill} : static_cast<std::uint8_t>(kHeatFirst + step);
}

std::vector<Rgba> PicturePalette() {
    std::vector<Rgba> palette(kFlatColours.begin(), kFlatColours.end());
    for (int step = 0; step < kHeatSteps; ++step) {
        // Step 0 lands at index kHeatFirst, because the flat array has exactly that many entries.
        palette.push_back(UvHeatStepColour(step));
    }
    return palette;
}

}  // namespace quarvel::uvlayout
