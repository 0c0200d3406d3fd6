#include <algorithm>
#include <cstring>
#include <vector>

#include "uvlayout/PageState.h"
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

struct Span {
    std::int32_t row;
    std::uint32_t chart;
    std::int32_t low, high;
    std::uint32_t grid;  // the triangle's index in page.grid
};

// The texels' charts of one row from the merged spans of each chart: how many charts cover a
// texel and the exclusive or of their numbers, which is the chart where only one does.
class ChartRow {
public:
    explicit ChartRow(std::size_t stride) : count_(stride), xor_(stride), many_(stride) {}

    void Clear() {
        std::fill(count_.begin(), count_.end(), 0);
        std::fill(xor_.begin(), xor_.end(), 0);
    }
    void Add(std::uint32_t chart, std::int32_t low, std::int32_t high) {
        ++count_[static_cast<std::size_t>(low)];
        --count_[static_cast<std::size_t>(high) + 1];
        xor_[static_cast<std::size_t>(low)] ^= chart;
        xor_[static_cast<std::size_t>(high) + 1] ^= chart;
    }
    // Writes the row's charts; many_[c] then counts the texels of two charts or more before c.
    void Sweep(std::uint32_t* charts, std::size_t width) {
        std::int32_t count = 0;
        std::uint32_t all = 0;
        std::int32_t many = 0;
        for (std::size_t c = 0; c < width; ++c) {
            count += count_[c];
            all ^= xor_[c];
            charts[c] = count == 0 ? kNoTexelChart : count == 1 ? all : kManyCharts;
            many_[c] = many;
            many += count >= 2;
        }
        many_[width] = many;
    }
    bool HoldsMany(std::int32_t low, std::int32_t high) const {
        return many_[static_cast<std::size_t>(high) + 1] > many_[static_cast<std::size_t>(low)];
    }

private:
    std::vector<std::int32_t> count_;
    std::vector<std::uint32_t> xor_;
    std::vector<std::int32_t> many_;
};

// Whether each texel bleeds: it holds two charts, or a texel within `reach` (in rows and
// columns) holds another chart. The least and greatest chart around each texel, one pass
// along the rows and one along the columns; around a texel of one chart both equal it exactly
// when no other chart lies near (kManyCharts is greater than every chart).
void MarkBleeding(const std::vector<std::uint32_t>& charts, int size, int reach,
                  std::vector<char>& bleeds, std::vector<char>& chartBleeds, UvLayoutStats& stats) {
    const auto n = static_cast<std::size_t>(size);
    std::vector<std::uint32_t> least(n * n), greatest(n * n);
    for (std::size_t row = 0; row < n; ++row) {
        const std::uint32_t* in = charts.data() + row * n;
        for (std::size_t c = 0; c < n; ++c) {
            std::uint32_t lo = kNoTexelChart, hi = 0;
            const std::size_t from = c >= static_cast<std::size_t>(reach) ? c - reach : 0;
            const std::size_t to = std::min(n - 1, c + static_cast<std::size_t>(reach));
            for (std::size_t k = from; k <= to; ++k) {
                if (in[k] == kNoTexelChart) continue;
                lo = std::min(lo, in[k]);
                hi = std::max(hi, in[k]);
            }
            least[row * n + c] = lo;
            greatest[row * n + c] = hi;
        }
    }
    bleeds.assign(n * n, 0);
    for (std::size_t row = 0; row < n; ++row) {
        const std::size_t from = row >= static_cast<std::size_t>(reach) ? row - reach : 0;
        const std::size_t to = std::min(n - 1, row + static_cast<std::size_t>(reach));
        for (std::size_t c = 0; c < n; ++c) {
            const std::uint32_t own = charts[row * n + c];
            if (own == kNoTexelChart) continue;
            // The window holds the texel itself, so the least is at most its chart and the
            // greatest at least.
            bool bleeding = own == kManyCharts;
            for (std::size_t k = from; k <= to && !bleeding; ++k) {
                const std::uint32_t lo = least[k * n + c];
                bleeding = lo != kNoTexelChart && (lo != own || greatest[k * n + c] != own);
            }
            if (!bleeding) continue;
            bleeds[row * n + c] = 1;
            ++stats.bleedTexels;
            if (own != kManyCharts) chartBleeds[own] = 1;
        }
    }
}

}  // namespace

void SweepPage(PageState& page, int reach, bool keep) {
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
    std::vector<std::uint8_t> cover;
    if (keep) cover.assign(width * width, 0);
    std::vector<std::uint32_t> charts(width * width, kNoTexelChart);
    std::vector<char> chartBleeds(static_cast<std::size_t>(stats.charts), 0);

    const std::size_t stride = width + 1;
    std::vector<std::int32_t> band(stride * kBandRows);
    std::vector<std::uint32_t> active;
    std::vector<char> overlapping(page.grid.size(), 0);
    std::vector<Span> spans;
    ChartRow chartRow(stride);
    for (std::int64_t b = 0; b < bands; ++b) {
        const std::int64_t from = b * kBandRows;
        const std::int64_t to = std::min<std::int64_t>(size, from + kBandRows) - 1;
        std::erase_if(active, [&](std::uint32_t t) { return page.grid[t].top < from; });
        const auto& starting = startingIn[static_cast<std::size_t>(b)];
        active.insert(active.end(), starting.begin(), starting.end());
        if (active.empty()) continue;

        spans.clear();
        for (const std::uint32_t t : active) {
            const std::uint32_t chart = page.triangles[page.gridTriangle[t]].chart;
            ForEachSpan(page.grid[t], from, to,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            spans.push_back({static_cast<std::int32_t>(row), chart,
                                             static_cast<std::int32_t>(low),
                                             static_cast<std::int32_t>(high), t});
                            return true;
                        });
        }
        std::fill(band.begin(), band.end(), 0);
        const auto lineOf = [&](std::int64_t row) {
            return band.data() + static_cast<std::size_t>(row - from) * stride;
        };
        for (const Span& s : spans) {
            std::int32_t* const line = lineOf(s.row);
            ++line[s.low];
            --line[s.high + 1];
        }
        // Each value becomes the overlapped texels before its column.
        for (std::int64_t row = from; row <= to; ++row) {
            if (keep) {
                SweepRow<true>(lineOf(row), stride,
                               cover.data() + static_cast<std::size_t>(row) * width, stats);
            } else {
                SweepRow<false>(lineOf(row), stride, nullptr, stats);
            }
        }
        for (const Span& s : spans) {
            if (overlapping[s.grid]) continue;
            const std::int32_t* const line = lineOf(s.row);
            overlapping[s.grid] = line[s.high + 1] > line[s.low];
        }

        // The charts, row by row: each chart's spans merged first, so that a chart covering a
        // texel with two of its triangles still counts once there.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
            return a.row != b.row       ? a.row < b.row
                   : a.chart != b.chart ? a.chart < b.chart
                                        : a.low < b.low;
        });
        std::vector<Span> merged;
        for (std::size_t k = 0; k < spans.size();) {
            const std::int32_t row = spans[k].row;
            merged.clear();
            for (; k < spans.size() && spans[k].row == row; ++k) {
                const Span& s = spans[k];
                if (!merged.empty() && merged.back().chart == s.chart &&
                    s.low <= merged.back().high + 1) {
                    merged.back().high = std::max(merged.back().high, s.high);
                } else {
                    merged.push_back(s);
                }
            }
            chartRow.Clear();
            for (const Span& m : merged) chartRow.Add(m.chart, m.low, m.high);
            chartRow.Sweep(charts.data() + static_cast<std::size_t>(row) * width, width);
            for (const Span& m : merged) {
                if (chartRow.HoldsMany(m.low, m.high)) chartBleeds[m.chart] = 1;
            }
        }
    }
    for (const char flag : overlapping) stats.overlappingTriangles += flag;

    std::vector<char> bleeds;
    MarkBleeding(charts, size, reach, bleeds, chartBleeds, stats);
    for (const char flag : chartBleeds) stats.bleedingCharts += flag;

    if (keep) {
        page.texels.resize(width * width);
        for (std::size_t t = 0; t < width * width; ++t) {
            page.texels[t] = static_cast<std::uint8_t>((cover[t] == 1   ? kCoveredOnce
                                                        : cover[t] >= 2 ? kOverlapped
                                                                        : 0) |
                                                       (bleeds[t] ? kBleeding : 0));
        }
        page.texelCharts = std::move(charts);
    }
}

}  // namespace quarvel::uvlayout
