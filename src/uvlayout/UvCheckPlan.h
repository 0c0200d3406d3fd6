#pragma once

// One plan for what the UV check holds: a tag's prepared pages, and its pages checked at once
// on the threads, all within one budget. The command-line tool asks it how many pages a tag
// may check side by side and what a tag costs in a batch; the source refuses a tag past it.

#include <cstdint>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"
#include "uvlayout/UvLayoutStats.h"

namespace quarvel {

// The most the check of one tag holds, its pages' texels included: some 4 million face lines
// on one page, far more than a level has. A tag that would need more is refused (TagRefused)
// before anything is gathered.
inline constexpr std::uint64_t kUvCheckBudgetBytes = std::uint64_t{1} << 30;

// What a face line costs while its page is gathered and checked (its triangle, its edges while
// the charts are found, its place on the grid and its density) beside what a prepared source
// keeps of it, as measured with a counting allocator (tests/uvlayout/UvCostTest.cpp).
inline constexpr std::uint64_t kUvBytesPerFaceLine = 320;
// What a streamed check holds besides its pages in flight: the texts of one round of pages
// (a --stats row is under 200 bytes) while they wait for the slowest page of the round.
inline constexpr std::uint64_t kUvStreamedRoundPages = 16384;
inline constexpr std::uint64_t kUvStreamedRoundBytes = std::uint64_t{4} << 20;
// What a texel costs while its page is checked for its figures, and while it is also drawn and
// encoded as a picture.
inline constexpr std::uint64_t kUvFigureBytesPerTexel = 8;
inline constexpr std::uint64_t kUvPictureBytesPerTexel = 28;
// And what each column of the grid costs whatever the texels: the bands of rows swept at once.
inline constexpr std::uint64_t kUvBytesPerColumn = 512;

// What checking a tag's pages costs, known from its records before anything is gathered.
struct UvTagCost {
    std::int32_t largestPage = 0;            // the page of the most face lines
    std::uint64_t largestPageFaceLines = 0;  // ... and their number
    std::uint64_t fileLinesBytes = 0;        // the materials' lines, which every page reads
    std::uint64_t keptBytes = 0;             // what a source keeps of every page
};
UvTagCost UvCheckCost(const TagImage& image, const LightmapSet& set);

// What checking the largest page costs at `size`, its texels included; `pictures`: it is also
// drawn and encoded, or its texels kept for pairs and queries.
std::uint64_t UvPageBytes(const UvTagCost& cost, int size, bool pictures);

// What the check holds with `pagesAtOnce` pages side by side, a source kept or not.
std::uint64_t UvCheckBytes(const UvTagCost& cost, int size, bool pictures, int pagesAtOnce,
                           bool keptSource);

// How many pages to check at once on up to `threads` threads within `budget` bytes: at least
// one, at most one per page.
int UvPagesAtOnce(const UvTagCost& cost, int size, bool pictures, std::int32_t pages, int threads,
                  bool keptSource, std::uint64_t budget = kUvCheckBudgetBytes);

// Throws TagRefused, naming the page, when one page (and the source, when it is kept) would
// need more than kUvCheckBudgetBytes; the texels of a size whose empty page alone needs more
// than a quarter of it are added to what is allowed.
void RefuseBeyondUvBudget(const UvTagCost& cost, int size, bool pictures, bool keptSource);

}  // namespace quarvel
