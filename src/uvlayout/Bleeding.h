#pragma once

// Which texels bleed, from the texels' charts row by row as runs: a page whose charts lie
// apart costs its runs, not its texels times the reach.

#include <cstdint>
#include <vector>

#include "uvlayout/PageState.h"

namespace quarvel::uvlayout {

// What the bleed pass keeps from page to page, so that a worker faults its memory in once.
struct BleedBuffers {
    struct Run {
        std::int32_t first, last;
        std::uint32_t chart;  // or kManyCharts
    };
    std::vector<Run> runs;              // every row's, row after row
    std::vector<std::size_t> rowStart;  // per row, into runs; one more at the end
    std::vector<Run> window;            // a row's window, merged
    std::vector<std::int64_t> events;   // column << 1 | end, sorted
    std::vector<std::uint32_t> eventChart;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> counts;  // per chart (and kManyCharts last) in the window
};

// Whether each texel bleeds: two charts or more cover it, or one does and a texel at most
// `reach` away in rows and columns is covered by another chart. `charts` holds each texel's
// chart, kNoTexelChart or kManyCharts, row after row; `chartBleeds` the charts marked already
// (those sharing a texel) and receives those owning a bleeding texel. Adds the bleeding texels
// to stats.bleedTexels and, given `texels`, sets their kBleeding bit.
void MarkBleeding(const std::vector<std::uint32_t>& charts, int size, int reach,
                  std::vector<std::uint8_t>* texels, std::vector<char>& chartBleeds,
                  UvLayoutStats& stats, BleedBuffers& buffers);

}  // namespace quarvel::uvlayout
