#pragma once

// Which texels bleed, from each row's runs of one chart (or of two or more): a page whose
// charts lie apart costs its runs, not its texels times the reach. The sweep hands the runs
// over row after row, as it finds them.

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
    std::size_t rows = 0;               // the rows whose runs are begun
    std::vector<Run> window;            // a row's window, merged
    std::vector<std::int64_t> events;   // (column, begin) above the run's index, sorted
    std::vector<std::uint32_t> eventChart;
    std::vector<std::uint32_t> counts;  // per chart (and kManyCharts last) in the window
};

// Begins the runs of a page of `size` rows.
void BeginRuns(int size, BleedBuffers& buffers);
// Begins row `row`'s runs (later than the rows begun; those between get none).
void BeginRow(std::size_t row, BleedBuffers& buffers);
// A run of the row last begun, after its others.
inline void AddRun(std::int32_t first, std::int32_t last, std::uint32_t chart, BleedBuffers& b) {
    if (b.runs.size() > b.rowStart[b.rows - 1] && b.runs.back().chart == chart &&
        b.runs.back().last + 1 == first) {
        b.runs.back().last = last;
    } else {
        b.runs.push_back({first, last, chart});
    }
}
// The runs of a row of texels' charts (kNoTexelChart where none covers).
void AddRowRuns(const std::uint32_t* charts, std::size_t width, BleedBuffers& buffers);

// Whether each texel bleeds: two charts or more cover it, or one does and a texel at most
// `reach` away in rows and columns is covered by another chart. `chartBleeds` holds the
// charts marked already (those sharing a texel) and receives those owning a bleeding texel.
// Adds the bleeding texels to stats.bleedTexels and, given `texels`, sets their kBleeding bit.
void MarkBleeding(int size, int reach, std::vector<std::uint8_t>* texels,
                  std::vector<char>& chartBleeds, UvLayoutStats& stats, BleedBuffers& buffers);

}  // namespace quarvel::uvlayout
