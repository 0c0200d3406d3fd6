#include "uvlayout/TriangleVerdicts.h"

#include "uvlayout/Charts.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/PageState.h"
#include "uvlayout/Raster.h"

namespace quarvel {
namespace {

using namespace uvlayout;

std::vector<UvTriangleVerdict> VerdictsOf(const std::vector<PageTriangle>& triangles) {
    std::vector<UvTriangleVerdict> verdicts(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const PageTriangle& triangle = triangles[t];
        verdicts[t].material = triangle.material;
        verdicts[t].chart = triangle.chart == kNoChart ? -1 : std::int64_t{triangle.chart};
        verdicts[t].unitDensity = triangle.unitDensity;
    }
    return verdicts;
}

}  // namespace

std::vector<UvTriangleVerdict> UvTriangleVerdicts(const CheckedUvPage& page) {
    const PageState& state = page.State();
    std::vector<UvTriangleVerdict> verdicts = VerdictsOf(state.triangles);
    if (state.texels.empty()) return verdicts;
    std::vector<char> chartBleeds(static_cast<std::size_t>(state.stats.charts), 0);
    const auto width = static_cast<std::size_t>(state.size);
    // A triangle overlaps where it covers a texel covered twice; its chart bleeds where it
    // covers a bleeding texel: the sweep's own rules, read back from the texels it marked.
    for (std::size_t g = 0; g < state.grid.size(); ++g) {
        UvTriangleVerdict& verdict = verdicts[state.gridTriangle[g]];
        bool overlapped = false, bleeding = false;
        ForEachSpan(state.grid[g], 0, state.size - 1,
                    [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                        const std::uint8_t* line = state.texels.data() + row * width;
                        for (std::int64_t c = low; c <= high; ++c) {
                            overlapped = overlapped || (line[c] & kOverlapped) != 0;
                            bleeding = bleeding || (line[c] & kBleeding) != 0;
                        }
                        return !(overlapped && bleeding);
                    });
        verdict.overlapped = verdict.overlapped || overlapped;
        if (bleeding && verdict.chart >= 0 &&
            static_cast<std::size_t>(verdict.chart) < chartBleeds.size()) {
            chartBleeds[static_cast<std::size_t>(verdict.chart)] = 1;
        }
    }
    for (UvTriangleVerdict& verdict : verdicts) {
        verdict.bleeding = verdict.chart >= 0 &&
                           static_cast<std::size_t>(verdict.chart) < chartBleeds.size() &&
                           chartBleeds[static_cast<std::size_t>(verdict.chart)] != 0;
    }
    return verdicts;
}

UvTriangleCharts UvChartsOfPage(const UvLayoutSource& source, std::int32_t lightmap, int size) {
    std::vector<PageTriangle> triangles =
        source.Gathered().pages.at(static_cast<std::size_t>(lightmap)).triangles;
    UvTriangleCharts charts;
    charts.count = AssignCharts(triangles, size);
    charts.charts.reserve(triangles.size());
    for (const PageTriangle& triangle : triangles) {
        charts.charts.push_back(triangle.chart == kNoChart ? -1 : std::int64_t{triangle.chart});
    }
    return charts;
}

std::vector<UvTriangleVerdict> UvGatheredTriangles(const UvLayoutSource& source,
                                                   std::int32_t lightmap) {
    return VerdictsOf(source.Gathered().pages.at(static_cast<std::size_t>(lightmap)).triangles);
}

double UvGatheredMedianDensity(const UvLayoutSource& source, std::int32_t lightmap) {
    return source.Gathered().pages.at(static_cast<std::size_t>(lightmap)).figures.densityP50;
}

}  // namespace quarvel
