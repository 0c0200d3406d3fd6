#include "uvlayout/Bleeding.h"

#include <algorithm>
#include <cstddef>

namespace quarvel::uvlayout {
namespace {

using Run = BleedBuffers::Run;

// The window of row `row`: the runs of the rows in reach widened by the reach, merged into
// stretches of one chart or of two or more.
void WindowOf(std::size_t row, std::size_t n, std::size_t reach, std::uint32_t many,
              BleedBuffers& b) {
    b.events.clear();
    b.eventChart.clear();
    const std::size_t from = row >= reach ? row - reach : 0;
    const std::size_t to = std::min(n - 1, row + reach);
    const auto r = static_cast<std::int64_t>(reach);
    for (std::size_t k = b.rowStart[from]; k < b.rowStart[to + 1]; ++k) {
        const Run& run = b.runs[k];
        const auto index = static_cast<std::int64_t>(b.eventChart.size());
        b.eventChart.push_back(run.chart == kManyCharts ? many : run.chart);
        // A run's begin and end, with its index: sorted, ends come before begins at a column.
        b.events.push_back((std::max<std::int64_t>(0, run.first - r) * 2 + 1) << 32 | index);
        b.events.push_back((std::int64_t{run.last} + r + 1) * 2 << 32 | index);
    }
    std::sort(b.events.begin(), b.events.end());
    b.window.clear();
    std::uint32_t distinct = 0;
    std::uint64_t sum = 0;  // the chart itself while there is one
    for (std::size_t e = 0; e < b.events.size();) {
        const std::int64_t column = b.events[e] >> 33;
        for (; e < b.events.size() && (b.events[e] >> 33) == column; ++e) {
            const std::uint32_t chart = b.eventChart[b.events[e] & 0xFFFFFFFF];
            if ((b.events[e] >> 32) & 1) {
                if (b.counts[chart]++ == 0) {
                    ++distinct;
                    sum += chart;
                }
            } else if (--b.counts[chart] == 0) {
                --distinct;
                sum -= chart;
            }
        }
        if (distinct == 0 || column >= static_cast<std::int64_t>(n)) continue;
        const std::int64_t next =
            e < b.events.size() ? std::min<std::int64_t>(b.events[e] >> 33, n) : n;
        const std::uint32_t state =
            distinct == 1 && sum != many ? static_cast<std::uint32_t>(sum) : kManyCharts;
        b.window.push_back(
            {static_cast<std::int32_t>(column), static_cast<std::int32_t>(next - 1), state});
    }
}

}  // namespace

void BeginRuns(int size, BleedBuffers& b) {
    b.runs.clear();
    b.rowStart.assign(static_cast<std::size_t>(size) + 1, 0);
    b.rows = 0;
}

void BeginRow(std::size_t row, BleedBuffers& b) {
    for (; b.rows <= row; ++b.rows) b.rowStart[b.rows] = b.runs.size();
}

void AddRowRuns(const std::uint32_t* line, std::size_t n, BleedBuffers& b) {
    for (std::size_t c = 0; c < n;) {
        const std::uint32_t chart = line[c];
        std::size_t end = c + 1;
        while (end < n && line[end] == chart) ++end;
        if (chart != kNoTexelChart) {
            AddRun(static_cast<std::int32_t>(c), static_cast<std::int32_t>(end - 1), chart, b);
        }
        c = end;
    }
}

void MarkBleeding(int size, int reach, std::vector<std::uint8_t>* texels,
                  std::vector<char>& chartBleeds, UvLayoutStats& stats, BleedBuffers& b) {
    const auto n = static_cast<std::size_t>(size);
    const auto many = static_cast<std::uint32_t>(chartBleeds.size());  // its slot in counts
    b.counts.assign(chartBleeds.size() + 1, 0);
    BeginRow(n, b);  // the rows after the last with runs, and the end
    for (std::size_t row = 0; row < n; ++row) {
        if (b.rowStart[row] == b.rowStart[row + 1]) continue;
        WindowOf(row, n, static_cast<std::size_t>(reach), many, b);
        // Both lists in column order: each of the row's runs against the window's stretches.
        std::size_t w = 0;
        for (std::size_t k = b.rowStart[row]; k < b.rowStart[row + 1]; ++k) {
            const Run& own = b.runs[k];
            while (b.window[w].last < own.first) ++w;  // the window holds every own texel
            for (std::size_t v = w; v < b.window.size() && b.window[v].first <= own.last; ++v) {
                const Run& near = b.window[v];
                if (own.chart != kManyCharts && near.chart == own.chart) continue;
                const std::int32_t from = std::max(own.first, near.first);
                const std::int32_t to = std::min(own.last, near.last);
                stats.bleedTexels += to - from + 1;
                if (own.chart != kManyCharts) chartBleeds[own.chart] = 1;
                if (texels) {
                    std::uint8_t* state = texels->data() + row * n;
                    for (std::int32_t c = from; c <= to; ++c) state[c] |= kBleeding;
                }
            }
        }
    }
}

}  // namespace quarvel::uvlayout
