#include "uvlayout/Sweep.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "uvlayout/Raster.h"

namespace quarvel::uvlayout {
namespace {

// The page is swept in bands of rows, small enough to stay in the cache: per band, the
// triangles reaching into it give their row spans; one sweep per row turns the spans' marks
// into covering counts and the running number of overlapped texels, which tells each triangle
// whether one of its spans holds an overlapped texel; a second turns each chart's spans,
// merged, into the texels' charts.
constexpr std::int64_t kBandRows = 64;

// Turns a row's marks into the overlapped texels before each column and adds the row's
// figures; with `cover`, also writes each texel as 0 uncovered, 1 covered once, 2 overlapped
// (kCoveredOnce and kOverlapped).
static_assert(kCoveredOnce == 1 && kOverlapped == 2, "SweepRow writes the covering count");

template <bool kWithCoverage>
void SweepRow(std::int32_t* line, std::size_t stride, std::uint8_t* cover, UvLayoutStats& stats) {
    std::int32_t covering = 0;
    std::int32_t overlappedBefore = 0;
    std::int32_t covered = 0;
    std::size_t column = 0;
#if defined(__GNUC__)
    {
        // Four columns at a time: the running sums within a group by two shifted additions,
        // the carry from the groups before added to all four. The coverage stops short of
        // the column past the row, which is the next row's first.
        using Lanes = std::int32_t __attribute__((vector_size(16)));
        using Bytes = std::uint8_t __attribute__((vector_size(4)));
        const Lanes two{2, 2, 2, 2};
        const std::size_t end = kWithCoverage ? stride - 1 : stride;
        const Lanes zero{};
        Lanes coveringCarry{};
        Lanes overlappedCarry{};
        Lanes coveredLanes{};
        const auto runningSum = [&zero](Lanes x) {
            x += __builtin_shufflevector(zero, x, 0, 4, 5, 6);
            return x + __builtin_shufflevector(zero, x, 0, 1, 4, 5);
        };
        for (; column + 4 <= end; column += 4) {
            Lanes marks;
            std::memcpy(&marks, line + column, sizeof marks);
            const Lanes counts = runningSum(marks) + coveringCarry;
            coveringCarry = __builtin_shufflevector(counts, counts, 3, 3, 3, 3);
            if constexpr (kWithCoverage) {
                const Bytes clamped = __builtin_convertvector(counts < two ? counts : two, Bytes);
                std::memcpy(cover + column, &clamped, sizeof clamped);
            }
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

// The texels' charts of a band's rows from the ends of the spans covering them, sorted by
// column: per chart how many of its spans cover the column, so that each stretch between two
// ends holds its one chart or two or more, whatever the depth; charts are marked as sharing a
// texel as they meet. The cost is the spans' ends and the covered texels' writes.
class ChartBand {
public:
    ChartBand(std::size_t width, std::size_t charts)
        : width_(width), counts_(charts, 0), rows_(kBandRows) {}

    void Add(std::size_t row, std::uint32_t chart, std::int64_t low, std::int64_t high) {
        // (column, begin) above the chart: an end sorts before a begin at the same column.
        rows_[row].push_back(static_cast<std::uint64_t>(low * 2 + 1) << 32 | chart);
        rows_[row].push_back(static_cast<std::uint64_t>((high + 1) * 2) << 32 | chart);
    }
    bool Touched(std::size_t row) const { return !rows_[row].empty(); }

    // Hands the row's runs over and clears its ends.
    void Sweep(std::size_t row, BleedBuffers& runs, std::vector<char>& chartBleeds) {
        std::vector<std::uint64_t>& ends = rows_[row];
        Sort(ends);
        std::uint32_t distinct = 0;
        std::uint64_t sum = 0;  // the chart itself while there is one
        for (std::size_t k = 0; k < ends.size();) {
            const std::uint64_t column = ends[k] >> 33;
            for (; k < ends.size() && (ends[k] >> 33) == column; ++k) {
                const auto chart = static_cast<std::uint32_t>(ends[k]);
                if ((ends[k] >> 32) & 1) {
                    if (counts_[chart]++ == 0) {
                        if (distinct >= 1) chartBleeds[chart] = 1;
                        if (distinct == 1) chartBleeds[sum] = 1;
                        ++distinct;
                        sum += chart;
                    }
                } else if (--counts_[chart] == 0) {
                    --distinct;
                    sum -= chart;
                }
            }
            if (distinct == 0) continue;
            const std::uint64_t next = k < ends.size() ? ends[k] >> 33 : width_;
            AddRun(static_cast<std::int32_t>(column),
                   static_cast<std::int32_t>(std::min<std::uint64_t>(next, width_)) - 1,
                   distinct == 1 ? static_cast<std::uint32_t>(sum) : kManyCharts, runs);
        }
        ends.clear();
    }

private:
    // By column and then ends before begins; counted into place when there are many.
    void Sort(std::vector<std::uint64_t>& ends) {
        if (ends.size() < 64) {
            std::sort(ends.begin(), ends.end());
            return;
        }
        const std::size_t keys = 2 * (width_ + 1);
        starts_.assign(keys + 1, 0);
        for (const std::uint64_t e : ends) ++starts_[(e >> 32) + 1];
        for (std::size_t key = 1; key <= keys; ++key) starts_[key] += starts_[key - 1];
        spare_.resize(ends.size());
        for (const std::uint64_t e : ends) spare_[starts_[e >> 32]++] = e;
        ends.swap(spare_);
    }

    std::size_t width_;
    std::vector<std::uint32_t> counts_;  // per chart, 0 between rows
    std::vector<std::vector<std::uint64_t>> rows_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint64_t> spare_;
};

// How a band's texels get their charts: none are needed (a page of one chart), each span
// painted onto them (cheap while the spans cover each texel a few times), or the ChartBand's
// sorted ends (whose cost is per span however many spans cover a texel).
enum class BandCharts { none, painted, summed };

// Painting costs the spans' texels, the sorted ends about this many times the band's texels.
constexpr std::int64_t kPaintedCoverLimit = 4;

// The choice for a band, from the triangles' bounding boxes within it (at least their spans).
BandCharts ChartsOfBand(const std::vector<GridTriangle>& grid,
                        const std::vector<std::uint32_t>& active, std::int64_t from,
                        std::int64_t to, std::size_t width) {
    const std::int64_t limit =
        kPaintedCoverLimit * (to - from + 1) * static_cast<std::int64_t>(width);
    std::int64_t boxes = 0;
    for (const std::uint32_t t : active) {
        const GridTriangle& triangle = grid[t];
        const std::int64_t rows = std::min<std::int64_t>(to, triangle.top) -
                                  std::max<std::int64_t>(from, triangle.bottom) + 1;
        boxes += std::max<std::int64_t>(rows, 0) * (triangle.right - triangle.left + 1);
        if (boxes > limit) return BandCharts::summed;
    }
    return BandCharts::painted;
}

// Paints a chart onto a row's texels low..high: a texel of another chart then holds two or
// more, and both charts share a texel with another.
void PaintChart(std::uint32_t* charts, std::uint32_t chart, std::int64_t low, std::int64_t high,
                std::vector<char>& chartBleeds) {
    for (std::int64_t c = low; c <= high; ++c) {
        const std::uint32_t held = charts[c];
        if (held == kNoTexelChart) {
            charts[c] = chart;
        } else if (held != chart) {
            if (held != kManyCharts) chartBleeds[held] = 1;
            chartBleeds[chart] = 1;
            charts[c] = kManyCharts;
        }
    }
}

}  // namespace

void SweepPage(PageState& page, int reach, bool keep) {
    SweepBuffers buffers;
    SweepPage(page, reach, keep, buffers);
}

void SweepPage(PageState& page, int reach, bool keep, SweepBuffers& buffers) {
    const int size = page.size;
    UvLayoutStats& stats = page.stats;
    page.grid.clear();
    page.gridTriangle.clear();
    for (std::size_t t = 0; t < page.triangles.size(); ++t) {
        if (auto grid = OnGrid(page.triangles[t], size)) {
            page.grid.push_back(*grid);
            page.gridTriangle.push_back(static_cast<std::uint32_t>(t));
        }
    }
    if (page.grid.empty()) return;

    const auto width = static_cast<std::size_t>(size);
    const std::int64_t bands = (size + kBandRows - 1) / kBandRows;
    std::vector<std::vector<std::uint32_t>> startingIn(static_cast<std::size_t>(bands));
    for (std::size_t t = 0; t < page.grid.size(); ++t) {
        startingIn[static_cast<std::size_t>(page.grid[t].bottom / kBandRows)].push_back(
            static_cast<std::uint32_t>(t));
    }
    // The texels' states are written in place: coverage by the sweep, bleeding after it.
    if (keep) page.texels.assign(width * width, 0);
    // With one chart no texel can bleed: its texels' charts are not needed. Painted charts
    // are a band's texels, handed over as runs row by row.
    const bool severalCharts = stats.charts > 1;
    std::vector<std::uint32_t>& charts = buffers.charts;
    if (severalCharts) BeginRuns(size, buffers.bleed);
    std::vector<char> chartBleeds(static_cast<std::size_t>(stats.charts), 0);

    const std::size_t stride = width + 1;
    std::vector<std::int32_t>& band = buffers.band;
    band.assign(stride * kBandRows, 0);
    std::vector<std::uint32_t> active;
    std::vector<char> overlapping(page.grid.size(), 0);
    std::optional<ChartBand> chartBand;  // made for the first band that sums
    for (std::int64_t b = 0; b < bands; ++b) {
        const std::int64_t from = b * kBandRows;
        const std::int64_t to = std::min<std::int64_t>(size, from + kBandRows) - 1;
        std::erase_if(active, [&](std::uint32_t t) { return page.grid[t].top < from; });
        const auto& starting = startingIn[static_cast<std::size_t>(b)];
        active.insert(active.end(), starting.begin(), starting.end());
        if (active.empty()) continue;

        std::fill(band.begin(), band.end(), 0);
        const auto lineOf = [&](std::int64_t row) {
            return band.data() + static_cast<std::size_t>(row - from) * stride;
        };
        const BandCharts mode =
            severalCharts ? ChartsOfBand(page.grid, active, from, to, width) : BandCharts::none;
        if (mode == BandCharts::summed && !chartBand) {
            chartBand.emplace(width, static_cast<std::size_t>(stats.charts));
        }
        if (mode == BandCharts::painted) charts.assign(kBandRows * width, kNoTexelChart);
        for (const std::uint32_t t : active) {
            const std::uint32_t chart = page.triangles[page.gridTriangle[t]].chart;
            ForEachSpan(
                page.grid[t], from, to, [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                    std::int32_t* const line = lineOf(row);
                    ++line[low];
                    --line[high + 1];
                    if (mode == BandCharts::painted) {
                        PaintChart(charts.data() + static_cast<std::size_t>(row - from) * width,
                                   chart, low, high, chartBleeds);
                    } else if (mode == BandCharts::summed) {
                        chartBand->Add(static_cast<std::size_t>(row - from), chart, low, high);
                    }
                    return true;
                });
        }
        // Each value becomes the overlapped texels before its column; the charts of the rows.
        for (std::int64_t row = from; row <= to; ++row) {
            if (keep) {
                SweepRow<true>(lineOf(row), stride,
                               page.texels.data() + static_cast<std::size_t>(row) * width, stats);
            } else {
                SweepRow<false>(lineOf(row), stride, nullptr, stats);
            }
            const auto bandRow = static_cast<std::size_t>(row - from);
            if (mode == BandCharts::none) continue;
            BeginRow(static_cast<std::size_t>(row), buffers.bleed);
            if (mode == BandCharts::painted) {
                AddRowRuns(charts.data() + bandRow * width, width, buffers.bleed);
            } else if (chartBand->Touched(bandRow)) {
                chartBand->Sweep(bandRow, buffers.bleed, chartBleeds);
            }
        }
        // Which triangles own an overlapped texel (the charts sharing a texel are marked).
        for (const std::uint32_t t : active) {
            if (overlapping[t]) continue;
            bool owns = false;
            ForEachSpan(page.grid[t], from, to,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            const std::int32_t* const line = lineOf(row);
                            owns = line[high + 1] > line[low];
                            return !owns;
                        });
            overlapping[t] = owns;
        }
    }
    for (const char flag : overlapping) stats.overlappingTriangles += flag;

    if (severalCharts)
        MarkBleeding(size, reach, keep ? &page.texels : nullptr, chartBleeds, stats, buffers.bleed);
    for (const char flag : chartBleeds) stats.bleedingCharts += flag;
}

}  // namespace quarvel::uvlayout
