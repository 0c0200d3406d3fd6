#include "uvlayout/PictureColours.h"

#include <algorithm>
#include <cmath>

namespace quarvel::uvlayout {
namespace {

constexpr std::array<Rgba, kHeatFirst> kFlatColours{{{34, 38, 46, 255},
                                                     {70, 128, 186, 255},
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

// Purple through teal to yellow, away from the overlap's red, at t from 0 to 1.
Rgba HeatColour(double t) {
    const auto mix = [](double a, double b, double f) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
    };
    if (t < 0.5) {
        const double f = t * 2;
        return {mix(68, 33, f), mix(1, 145, f), mix(84, 140, f), 255};
    }
    const double f = (t - 0.5) * 2;
    return {mix(33, 253, f), mix(145, 231, f), mix(140, 37, f), 255};
}

}  // namespace

std::uint8_t HeatIndex(double density, double median) {
    if (!(density > 0) || !(median > 0)) return kFill;
    const double t = std::clamp((std::log2(density / median) + 2.0) / 4.0, 0.0, 1.0);
    return static_cast<std::uint8_t>(kHeatFirst + std::lround(t * (kHeatSteps - 1)));
}

std::vector<Rgba> PicturePalette() {
    std::vector<Rgba> palette(kFlatColours.begin(), kFlatColours.end());
    for (int step = 0; step < kHeatSteps; ++step) {
        palette.push_back(HeatColour(double(step) / (kHeatSteps - 1)));
    }
    return palette;
}

}  // namespace quarvel::uvlayout
