/*
 * Gives views per-triangle results, some read back from the texels of a checked page, others taken
 * from a gathered source without a check. Results follow the page's triangle order, so a verdict,
 * a chart number and a visited face of one page can be matched by index. Only UvTriangleVerdicts
 * needs a finished sweep.
 */
#include "uvlayout/TriangleVerdicts.h"

#include "loader/MaterialRecords.h"
#include "readers/Readers.h"
#include "uvlayout/Charts.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/PageState.h"
#include "uvlayout/Raster.h"
#include "uvlayout/TextureLines.h"
#include "uvlayout/UvInternals.h"

namespace quarvel {
namespace {

using namespace uvlayout;

// Copies what is known without a sweep; the overlap and bleed flags keep their false default. The
// kNoChart sentinel becomes -1, so later code can test for a chart with `chart >= 0`.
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
    const PageState& state = Internals::State(page);
    std::vector<UvTriangleVerdict> verdicts = VerdictsOf(state.triangles);
    // When the page was checked without keeping its texels, both flags stay false for every
    // triangle, whatever the page's figures say.
    if (state.texels.empty()) return verdicts;
    // Bleeding belongs to a whole chart, so it is collected over all triangles first and handed
    // out afterwards. If triangles 0 and 5 share chart 2 and only 5 covers a bleeding texel, both
    // end up marked.
    std::vector<char> chartBleeds(static_cast<std::size_t>(state.stats.charts), 0);
    const auto width = static_cast<std::size_t>(state.size);
    // A triangle overlaps where it covers a texel covered twice; its chart bleeds where it
    // covers a bleeding texel: the sweep's own rules, read back from the texels it marked.
    for (std::size_t g = 0; g < state.grid.size(); ++g) {
        // Grid entries have their own numbering; gridTriangle leads back to the page's triangle.
        UvTriangleVerdict& verdict = verdicts[state.gridTriangle[g]];
        bool overlapped = false, bleeding = false;
        ForEachSpan(state.grid[g], 0, state.size - 1,
                    [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                        // The texels lie row after row, one byte of mark bits each, and a span
                        // includes its last column.
                        const std::uint8_t* line = state.texels.data() + row * width;
                        for (std::int64_t c = low; c <= high; ++c) {
                            overlapped = overlapped || (line[c] & kOverlapped) != 0;
                            bleeding = bleeding || (line[c] & kBleeding) != 0;
                        }
                        // Once both marks are seen, no further texel can change the result, so the
                        // callback returns false.
                        return !(overlapped && bleeding);
                    });
        verdict.overlapped = verdict.overlapped || overlapped;
        // The range test keeps a triangle without a chart, or with a number past the page's chart
        // count, from writing outside chartBleeds.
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
    // A copy, because AssignCharts writes chart numbers into the triangles and these depend on
    // `size`; the gathered source keeps its own unchanged.
    std::vector<PageTriangle> triangles =
        Internals::Gathered(source).pages.at(static_cast<std::size_t>(lightmap)).triangles;
    UvTriangleCharts charts;
    charts.count = AssignCharts(triangles, size);
    charts.charts.reserve(triangles.size());
    for (const PageTriangle& triangle : triangles) {
        charts.charts.push_back(triangle.chart == kNoChart ? -1 : std::int64_t{triangle.chart});
    }
    return charts;
}

int UvVerdictWorkers(const UvLayoutSource& source, int threads) {
    // Counts the pages at the picture rate because their texels are kept, and counts the source's
    // own bytes too, as it stays in memory.
    return UvPagesAtOnce(Internals::Cost(source), kDefaultUvSize, true, source.PageCount(), threads,
                         true);
}

// A page number outside the source makes `at` throw std::out_of_range; a negative one does too,
// since the cast turns it into a huge index.
std::vector<UvTriangleVerdict> UvGatheredTriangles(const UvLayoutSource& source,
                                                   std::int32_t lightmap) {
    return VerdictsOf(
        Internals::Gathered(source).pages.at(static_cast<std::size_t>(lightmap)).triangles);
}

double UvGatheredMedianDensity(const UvLayoutSource& source, std::int32_t lightmap) {
    return Internals::Gathered(source)
        .pages.at(static_cast<std::size_t>(lightmap))
        .figures.densityP50;
}

// Walks the records again beside the gathered triangles: `j` counts a material's records, `at` the
// page's triangles, and both advance together, so face `at` takes its positions from the records
// and its coordinates from the gathering. `at` restarts on each page, while vertexBase runs on
// through the whole file.
void ForEachUvFace(const UvLayoutSource& source,
                   const std::function<void(std::int32_t page, const UvFace& face)>& visit) {
    const GatheredTag& gathered = Internals::Gathered(source);
    const TagImage& image = *gathered.image;
    const LightmapSet& set = *gathered.set;
    const FileLines file = FileLinesOf(image, set);
    std::int64_t vertexBase = 0;
    // One object is refilled for each call, so a visitor that wants to keep a face must copy it.
    UvFace face;
    for (std::size_t p = 0; p < set.lightmaps.size(); ++p) {
        const std::vector<PageTriangle>& faces = gathered.pages[p].triangles;
        std::size_t at = 0;
        for (const LightmapMaterial& material : set.lightmaps[p].materials) {
            const MaterialRecords records = RecordsOf(image, material);
            // The face lines the check reads: the triangles whose first corner lies in the file.
            for (std::int64_t j = records.liveTriangles.first;
                 j < records.liveTriangles.End() && at < faces.size(); ++j, ++at) {
                const double t = TriangleRecordOffset(material, j);
                // Corners are 16-bit numbers within the material, read from the last to the first
                // to match the order of the OBJ's face line.
                const std::int64_t corner[3] = {ReadUInt16BE(image, t + 4),
                                                ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)};
                face.material = faces[at].material;
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::optional<Position> position =
                        PositionLineAt(image, file, vertexBase + corner[k]);
                    face.positioned[k] = position.has_value();
                    // The zeros only fill the slot; `positioned` tells a missing line from a real
                    // point at the origin.
                    face.positions[k] = position.value_or(Position{0, 0, 0});
                    face.uvs[k] = {faces[at].corners[k].u, faces[at].corners[k].w};
                }
                visit(static_cast<std::int32_t>(p), face);
            }
            // Added even when the material had no face to visit, as its vertices still shift the
            // numbers of later ones.
            vertexBase += records.vertices;
        }
    }
}

std::size_t UvFaceCount(const UvLayoutSource& source) {
    std::size_t faces = 0;
    for (const GatheredPage& page : Internals::Gathered(source).pages)
        faces += page.triangles.size();
    return faces;
}

std::uint64_t UvSourceBytes(const UvLayoutSource& source) {
    // The planned cost worked out from the record counts, not a measurement of the memory in use.
    const UvTagCost& cost = Internals::Cost(source);
    return cost.keptBytes + cost.fileLinesBytes;
}

}  // namespace quarvel
