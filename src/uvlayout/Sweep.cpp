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

// An unsigned 128-bit value in two halves, for sums of squares of chart numbers.
struct Wide {
    std::uint64_t high = 0, low = 0;
    void Add(std::uint64_t x) {
        low += x;
        high += low < x;
    }
    void Subtract(std::uint64_t x) {
        high -= low < x;
        low -= x;
    }
    void Add(const Wide& x) {
        low += x.low;
        high += x.high + (low < x.low);
    }
    void Subtract(const Wide& x) {
        high -= x.high + (low < x.low);
        low -= x.low;
    }
    bool operator==(const Wide&) const = default;
};

Wide Product(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0, middle1 = a1 * b0, middle2 = a0 * b1;
    const std::uint64_t middle = (low >> 32) + (middle1 & 0xFFFFFFFFu) + (middle2 & 0xFFFFFFFFu);
    Wide product;
    product.low = (middle << 32) | (low & 0xFFFFFFFFu);
    product.high = a1 * b1 + (middle1 >> 32) + (middle2 >> 32) + (middle >> 32);
    return product;
}

// The texels' charts of a band's rows from every span covering them, without sorting them:
// how many spans cover a texel, the sum of their charts and the sum of their squares. The
// charts are all one exactly when count x squares = sum^2 (equality in the Cauchy-Schwarz
// inequality), and that chart is sum / count; the sums fit 64 and 128 bits (the marks wrap
// around, their running sums do not). A row's sweep clears its marks as it reads them.
class ChartBand {
public:
    explicit ChartBand(std::size_t stride)
        : stride_(stride),
          marks_(stride * kBandRows),
          many_(stride * kBandRows),
          touched_(kBandRows, 0) {}

    void Add(std::size_t row, std::uint32_t chart, std::int64_t low, std::int64_t high) {
        const std::uint64_t square = std::uint64_t{chart} * chart;
        Mark& start = marks_[row * stride_ + static_cast<std::size_t>(low)];
        Mark& end = marks_[row * stride_ + static_cast<std::size_t>(high) + 1];
        ++start.count;
        --end.count;
        start.sum += chart;
        end.sum -= chart;
        start.squares.Add(square);
        end.squares.Subtract(square);
        touched_[row] = 1;
    }
    bool Touched(std::size_t row) const { return touched_[row] != 0; }

    // Hands the row's runs over; many_ then counts the texels of two charts or more before
    // each column.
    void Sweep(std::size_t row, std::size_t width, BleedBuffers& runs) {
        touched_[row] = 0;
        std::int32_t* many = many_.data() + row * stride_;
        Mark* marks = marks_.data() + row * stride_;
        std::int64_t count = 0;
        std::uint64_t sum = 0;
        Wide squares;
        std::int32_t manyBefore = 0;
        std::uint32_t chart = kNoTexelChart;
        for (std::size_t c = 0; c <= width; ++c) {
            // The charts change only where a span begins or ends.
            Mark& mark = marks[c];
            if ((static_cast<std::uint64_t>(mark.count) | mark.sum | mark.squares.low |
                 mark.squares.high) != 0) {
                count += mark.count;
                sum += mark.sum;
                squares.Add(mark.squares);
                mark = {};
                chart = ChartOf(count, sum, squares);
            }
            many[c] = manyBefore;
            if (c == width) break;
            if (chart != kNoTexelChart) {
                AddRun(static_cast<std::int32_t>(c), static_cast<std::int32_t>(c), chart, runs);
            }
            manyBefore += chart == kManyCharts;
        }
    }
    // Whether texels low..high of a swept row hold two charts or more.
    bool HoldsMany(std::size_t row, std::int64_t low, std::int64_t high) const {
        const std::int32_t* many = many_.data() + row * stride_;
        return many[high + 1] > many[low];
    }

private:
    // A column's changes, together so that a span's end touches one place.
    struct Mark {
        std::int64_t count = 0;
        std::uint64_t sum = 0;  // wraps around; the running sums do not
        Wide squares;
    };

    static std::uint32_t ChartOf(std::int64_t count, std::uint64_t sum, const Wide& squares) {
        if (count == 0) return kNoTexelChart;
        if (count == 1) return static_cast<std::uint32_t>(sum);
        Wide total = Product(static_cast<std::uint64_t>(count), squares.low);
        total.high += static_cast<std::uint64_t>(count) * squares.high;
        return total == Product(sum, sum)
                   ? static_cast<std::uint32_t>(sum / static_cast<std::uint64_t>(count))
                   : kManyCharts;
    }

    std::size_t stride_;
    std::vector<Mark> marks_;
    std::vector<std::int32_t> many_;
    std::vector<char> touched_;
};

// How a band's texels get their charts: none are needed (a page of one chart), each span
// painted onto them (cheap while the spans cover each texel a few times), or the ChartBand's
// running sums (whose cost is per texel however many spans cover it).
enum class BandCharts { none, painted, summed };

// Painting costs the spans' texels, the sums about this many times the band's texels.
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
        if (mode == BandCharts::summed && !chartBand) chartBand.emplace(stride);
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
                chartBand->Sweep(bandRow, width, buffers.bleed);
            }
        }
        // Which triangles own an overlapped texel, and which charts share a texel with another.
        for (const std::uint32_t t : active) {
            const std::uint32_t chart = page.triangles[page.gridTriangle[t]].chart;
            bool owns = overlapping[t] != 0;
            // Painted charts have marked those sharing a texel already; then only `owns` is
            // looked for.
            const bool known = mode != BandCharts::summed;
            bool shares = known || chartBleeds[chart] != 0;
            if (owns && shares) continue;
            ForEachSpan(
                page.grid[t], from, to, [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                    const std::int32_t* const line = lineOf(row);
                    owns = owns || line[high + 1] > line[low];
                    shares = shares ||
                             chartBand->HoldsMany(static_cast<std::size_t>(row - from), low, high);
                    return !(owns && shares);
                });
            overlapping[t] = owns;
            if (shares && !known) chartBleeds[chart] = 1;
        }
    }
    for (const char flag : overlapping) stats.overlappingTriangles += flag;

    if (severalCharts)
        MarkBleeding(size, reach, keep ? &page.texels : nullptr, chartBleeds, stats, buffers.bleed);
    for (const char flag : chartBleeds) stats.bleedingCharts += flag;
}

}  // namespace quarvel::uvlayout
