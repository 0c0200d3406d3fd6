#include "uvlayout/UvLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "readers/Readers.h"
#include "uvlayout/ForEachIndex.h"
#include "uvlayout/Page.h"
#include "uvlayout/Picture.h"
#include "uvlayout/Raster.h"
#include "uvlayout/TextureLines.h"

namespace quarvel {
namespace {

using namespace uvlayout;

void CheckSize(int size) {
    if (size < kMinUvSize || size > kMaxUvSize) {
        throw std::invalid_argument("the UV layout size " + std::to_string(size) +
                                    " lies outside " + std::to_string(kMinUvSize) + ".." +
                                    std::to_string(kMaxUvSize));
    }
}

// ---------------------------------------------------------------------------------------------
// One page.

// A material's texture lines read from records, read once for its faces.
struct RunLines {
    std::vector<TexCoord> recordLines;
};

void ReadRunLines(const TagImage& image, const TextureRun& run, RunLines& lines) {
    lines.recordLines.resize(static_cast<std::size_t>(run.recordLines));
    for (std::int64_t line = 0; line < run.recordLines; ++line) {
        lines.recordLines[static_cast<std::size_t>(line)] = RecordLine(image, run, line);
    }
}

PageTriangle FaceOf(const TagImage& image, const std::vector<TextureRun>& runs, std::size_t run,
                    const RunLines& lines, std::array<std::int64_t, 3> corners) {
    PageTriangle triangle;
    const TextureRun& own = runs[run];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int64_t line = own.vertexBase + corners[k];
        const std::int64_t within = line - own.lineStart;
        if (within >= 0 && within < own.recordLines) {
            triangle.corners[k] = lines.recordLines[static_cast<std::size_t>(within)];
        } else if (const auto found = TextureLine(image, runs, run, line)) {
            triangle.corners[k] = *found;
        } else {
            triangle.hasLines = false;
        }
    }
    return triangle;
}

bool WithoutUv(const PageTriangle& triangle) {
    return !triangle.hasLines || std::any_of(triangle.corners.begin(), triangle.corners.end(),
                                             [](const TexCoord& c) { return !c.fromRecord; });
}

// The material's face lines, as the OBJ writes them: corners in the order of record offsets 4,
// 2, 0. The records past the end are counted together, as one triangle stands for all of them.
void CollectTriangles(const TagImage& image, const std::vector<TextureRun>& runs, std::size_t run,
                      const RunLines& lines, Page& page) {
    const LightmapMaterial& material = *runs[run].material;
    const MaterialRecords records = RecordsOf(image, material);
    const RecordRun& live = records.liveTriangles;
    for (std::int64_t j = live.first; j < live.End(); ++j) {
        const double t = TriangleRecordOffset(material, j);
        page.triangles.push_back(FaceOf(
            image, runs, run, lines,
            {ReadUInt16BE(image, t + 4), ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)}));
    }
    if (records.zeroTriangles > 0) {
        const PageTriangle zeros = FaceOf(image, runs, run, lines, {0, 0, 0});
        const std::int64_t past = records.zeroTriangles;
        page.stats.triangles += past;
        if (zeros.hasLines) page.stats.degenerate += past;
        if (WithoutUv(zeros)) page.stats.noUvTriangles += past;
    }
}

void CountOutside(const RunLines& lines, UvLayoutStats& stats) {
    for (const TexCoord& coord : lines.recordLines) {
        if (Outside(coord.u) || Outside(coord.w)) ++stats.outsideUv;
    }
}

// The page is swept in bands of rows, small enough to stay in the cache: per band, the
// triangles reaching into it mark where each of their row spans begins and ends, one sweep
// per row turns the marks into covering counts and the running number of overlapped texels,
// and that number tells each triangle whether one of its spans holds an overlapped texel.
constexpr std::int64_t kBandRows = 64;

// Turns a row's marks into the overlapped texels before each column and adds the row's
// figures; with `cover`, also writes each texel as 0 uncovered, 1 covered once, 2 overlapped.
template <bool kWithCoverage>
void SweepRow(std::int32_t* line, std::size_t stride, std::uint8_t* cover, UvLayoutStats& stats) {
    std::int32_t covering = 0;
    std::int32_t overlappedBefore = 0;
    std::int32_t covered = 0;
    std::size_t column = 0;
#if defined(__GNUC__)
    if constexpr (!kWithCoverage) {
        // Four columns at a time: the running sums within a group by two shifted additions,
        // the carry from the groups before added to all four.
        using Lanes = std::int32_t __attribute__((vector_size(16)));
        const Lanes zero{};
        Lanes coveringCarry{};
        Lanes overlappedCarry{};
        Lanes coveredLanes{};
        const auto runningSum = [&zero](Lanes x) {
            x += __builtin_shufflevector(zero, x, 0, 4, 5, 6);
            return x + __builtin_shufflevector(zero, x, 0, 1, 4, 5);
        };
        for (; column + 4 <= stride; column += 4) {
            Lanes marks;
            std::memcpy(&marks, line + column, sizeof marks);
            const Lanes counts = runningSum(marks) + coveringCarry;
            coveringCarry = __builtin_shufflevector(counts, counts, 3, 3, 3, 3);
            coveredLanes -= counts >= 1;  // a comparison gives -1 where it holds
            const Lanes overlapped = -(counts >= 2);
            const Lanes through = runningSum(overlapped) + overlappedCarry;
            overlappedCarry = __builtin_shufflevector(through, through, 3, 3, 3, 3);
            const Lanes before = through - overlapped;
            std::memcpy(line + column, &before, sizeof before);
        }
        covering = coveringCarry[0];
        overlappedBefore = overlappedCarry[0];
        covered = coveredLanes[0] + coveredLanes[1] + coveredLanes[2] + coveredLanes[3];
    }
#endif
    for (; column < stride; ++column) {
        covering += line[column];
        covered += covering >= 1;
        if constexpr (kWithCoverage) {
            if (column + 1 < stride)
                cover[column] = static_cast<std::uint8_t>(std::min(covering, 2));
        }
        line[column] = overlappedBefore;
        overlappedBefore += covering >= 2;
    }
    stats.coveredTexels += covered;
    stats.overlapTexels += overlappedBefore;
}

void CountTexels(Page& page, int size, bool withCoverage) {
    std::vector<GridTriangle> onGrid;
    onGrid.reserve(page.triangles.size());
    for (const PageTriangle& triangle : page.triangles) {
        if (auto grid = OnGrid(triangle, size)) onGrid.push_back(*grid);
    }
    const std::int64_t bands = (size + kBandRows - 1) / kBandRows;
    std::vector<std::vector<std::uint32_t>> startingIn(static_cast<std::size_t>(bands));
    for (std::size_t t = 0; t < onGrid.size(); ++t) {
        startingIn[static_cast<std::size_t>(onGrid[t].bottom / kBandRows)].push_back(
            static_cast<std::uint32_t>(t));
    }
    if (withCoverage) page.coverage.assign(static_cast<std::size_t>(size) * size, 0);

    const auto stride = static_cast<std::size_t>(size) + 1;
    std::vector<std::int32_t> band(stride * kBandRows);
    std::vector<std::uint32_t> active;
    std::vector<char> overlapping(onGrid.size(), 0);
    for (std::int64_t b = 0; b < bands; ++b) {
        const std::int64_t from = b * kBandRows;
        const std::int64_t to = std::min<std::int64_t>(size, from + kBandRows) - 1;
        std::erase_if(active, [&](std::uint32_t t) { return onGrid[t].top < from; });
        const auto& starting = startingIn[static_cast<std::size_t>(b)];
        active.insert(active.end(), starting.begin(), starting.end());
        if (active.empty()) continue;

        std::fill(band.begin(), band.end(), 0);
        const auto lineOf = [&](std::int64_t row) {
            return band.data() + static_cast<std::size_t>(row - from) * stride;
        };
        for (const std::uint32_t t : active) {
            ForEachSpan(onGrid[t], from, to,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            std::int32_t* const line = lineOf(row);
                            ++line[low];
                            --line[high + 1];
                            return true;
                        });
        }
        // Each value becomes the overlapped texels before its column.
        for (std::int64_t row = from; row <= to; ++row) {
            if (withCoverage) {
                SweepRow<true>(lineOf(row), stride,
                               page.coverage.data() + static_cast<std::size_t>(row) * size,
                               page.stats);
            } else {
                SweepRow<false>(lineOf(row), stride, nullptr, page.stats);
            }
        }
        for (const std::uint32_t t : active) {
            if (overlapping[t]) continue;
            ForEachSpan(onGrid[t], from, to,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            const std::int32_t* const line = lineOf(row);
                            overlapping[t] = line[high + 1] > line[low];
                            return !overlapping[t];
                        });
        }
    }
    for (const char flag : overlapping) page.stats.overlappingTriangles += flag;
}

// The page of one lightmap, whose first material is runs[firstRun]; its coverage too when
// asked for.
Page CheckPage(const TagImage& image, const LightmapSet& set, const std::vector<TextureRun>& runs,
               std::size_t lightmap, std::size_t firstRun, int size, bool withCoverage) {
    const Lightmap& group = set.lightmaps[lightmap];

    Page page;
    page.stats.lightmap = static_cast<std::int32_t>(lightmap);
    page.stats.materials = static_cast<std::int64_t>(group.materials.size());
    std::size_t faces = 0;
    for (const LightmapMaterial& material : group.materials) {
        // At most the tag's size / 6.
        faces += static_cast<std::size_t>(RecordsOf(image, material).liveTriangles.count);
    }
    page.triangles.reserve(faces);
    RunLines lines;
    for (std::size_t k = 0; k < group.materials.size(); ++k) {
        const std::size_t run = firstRun + k;
        page.stats.vertices += VertexCount(*runs[run].material);
        ReadRunLines(image, runs[run], lines);
        CountOutside(lines, page.stats);
        CollectTriangles(image, runs, run, lines, page);
    }

    if (page.triangles.empty()) return page;
    for (const PageTriangle& triangle : page.triangles) {
        ++page.stats.triangles;
        if (WithoutUv(triangle)) ++page.stats.noUvTriangles;
        if (triangle.hasLines && ZeroArea(triangle)) ++page.stats.degenerate;
    }
    CountTexels(page, size, withCoverage);
    page.stats.overlapPercent = page.stats.coveredTexels == 0
                                    ? 0.0
                                    : 100.0 * static_cast<double>(page.stats.overlapTexels) /
                                          static_cast<double>(page.stats.coveredTexels);
    return page;
}

}  // namespace

std::vector<UvLayoutStats> CheckUvLayouts(const TagImage& image, const LightmapSet& set, int size,
                                          int threads) {
    CheckSize(size);
    const std::vector<TextureRun> runs = TextureRuns(image, set);
    const std::size_t pages = set.lightmaps.size();
    std::vector<std::size_t> firstRuns(pages);
    std::size_t pagesWithFaces = 0;
    for (std::size_t n = 0, first = 0; n < pages; ++n) {
        firstRuns[n] = first;
        first += set.lightmaps[n].materials.size();
        const auto& materials = set.lightmaps[n].materials;
        pagesWithFaces +=
            std::any_of(materials.begin(), materials.end(), [&](const auto& material) {
                return RecordsOf(image, material).liveTriangles.count > 0;
            });
    }

    std::vector<UvLayoutStats> all(pages);
    // Every page with faces costs a sweep of the whole grid, so a second one pays for a thread.
    const auto workers = static_cast<int>(
        std::min<std::size_t>(pagesWithFaces, static_cast<std::size_t>(std::max(threads, 1))));
    ForEachIndex(pages, workers, [&](std::size_t n) {
        all[n] = CheckPage(image, set, runs, n, firstRuns[n], size, false).stats;
    });
    return all;
}

UvLayoutPage DrawUvLayout(const TagImage& image, const LightmapSet& set, std::int32_t lightmap,
                          int size) {
    CheckSize(size);
    if (lightmap < 0 || static_cast<std::size_t>(lightmap) >= set.lightmaps.size()) {
        throw std::out_of_range("the tag has no lightmap " + std::to_string(lightmap));
    }
    const std::vector<TextureRun> runs = TextureRuns(image, set);
    std::size_t firstRun = 0;
    for (std::int32_t n = 0; n < lightmap; ++n) firstRun += set.lightmaps[n].materials.size();
    const Page page =
        CheckPage(image, set, runs, static_cast<std::size_t>(lightmap), firstRun, size, true);
    return {page.stats, Picture(page, size)};
}

}  // namespace quarvel
