#pragma once

// What the UV check found for each triangle of a checked page, for views that paint the check
// on the triangles themselves (the level in 3D).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "uvlayout/UvLayout.h"

namespace quarvel {

// A triangle of the page, in the order of the page's face lines read from records (the
// material's triangles in record order, material after material).
struct UvTriangleVerdict {
    std::uint32_t material = 0;  // the material's global index
    std::int64_t chart = -1;     // the page's chart, -1 without texture lines
    float unitDensity = 0;       // sqrt(UV area / 3D area), 0 where unknown
    bool overlapped = false;     // it covers a texel that two triangles or more cover
    bool bleeding = false;       // its chart covers a texel within reach of another chart
};

// One verdict per triangle; their overlapping triangles and bleeding charts are the ones the
// page's figures count.
std::vector<UvTriangleVerdict> UvTriangleVerdicts(const CheckedUvPage& page);
// How many of the source's pages to check side by side for their verdicts on up to `threads`
// threads, within the check's memory budget (their texels are kept while the verdicts are read).
int UvVerdictWorkers(const UvLayoutSource& source, int threads);

// The charts of the page's triangles (-1 without texture lines) as CheckUvPage finds them on
// a grid of size x size texels, and how many there are, without checking the page.
struct UvTriangleCharts {
    std::vector<std::int64_t> charts;
    std::int64_t count = 0;
};
UvTriangleCharts UvChartsOfPage(const UvLayoutSource& source, std::int32_t lightmap, int size);

// The page's triangles as gathered, without checking: material and density only (no charts:
// they depend on the grid).
std::vector<UvTriangleVerdict> UvGatheredTriangles(const UvLayoutSource& source,
                                                   std::int32_t lightmap);

// The page's median density for a grid of one texel, the scale of its heat map's colours.
double UvGatheredMedianDensity(const UvLayoutSource& source, std::int32_t lightmap);

// A face line as the OBJ holds it: its corners where the line points (offsets 4, 2, 0 of the
// record), each position as its v line holds it before the x 100, or none where the line it
// names does not exist; u and w as its vt line.
struct UvFace {
    std::uint32_t material = 0;  // the material's global index
    std::array<std::array<float, 3>, 3> positions{};
    std::array<bool, 3> positioned{};
    std::array<std::array<float, 2>, 3> uvs{};
};
// Every page's faces in the order of the page's verdicts, page after page.
void ForEachUvFace(const UvLayoutSource& source,
                   const std::function<void(std::int32_t page, const UvFace& face)>& visit);
// The faces of all pages, and what the source keeps, in bytes.
std::size_t UvFaceCount(const UvLayoutSource& source);
std::uint64_t UvSourceBytes(const UvLayoutSource& source);

}  // namespace quarvel
