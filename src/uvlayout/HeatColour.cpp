/*
 * Places a density on a log scale around the median and blends that step's colour, so equal steps
 * mean equal ratios.
 */
#include "uvlayout/HeatColour.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

int UvHeatStep(float density, double median) {
    // Negated comparisons, so that NaN gives -1 too.
    if (!(density > 0) || !(median > 0)) return -1;
    // A density equal to the median gives t = 0.5, and 99.5 rounds to step 100.
    const double t = std::clamp((std::log2(density / median) + 2.0) / 4.0, 0.0, 1.0);
    return static_cast<int>(std::lround(t * (kUvHeatSteps - 1)));
}

UvRgba UvHeatStepColour(int step) {
    const double t = double(step) / (kUvHeatSteps - 1);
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

UvRgba UvHeatColour(float density, double median) {
    const int step = UvHeatStep(density, median);
    return step < 0 ? kUvFillColour : UvHeatStepColour(step);
}

}  // namespace quarvel
