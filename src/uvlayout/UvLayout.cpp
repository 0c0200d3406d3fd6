#include "uvlayout/UvLayout.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "readers/Readers.h"

namespace quarvel {
namespace {

constexpr std::int64_t kVertexRecordBytes = 56;
constexpr std::int64_t kLightmapVertexRecordBytes = 20;
constexpr std::int64_t kTriangleRecordBytes = 6;
constexpr std::int64_t kUOffset = 12;  // within a lightmap vertex record; v follows at 16

void CheckSize(int size) {
    if (size < kMinUvSize || size > kMaxUvSize) {
        throw std::invalid_argument("the UV layout size " + std::to_string(size) +
                                    " lies outside " + std::to_string(kMinUvSize) + ".." +
                                    std::to_string(kMaxUvSize));
    }
}

// ---------------------------------------------------------------------------------------------
// The texture lines of the OBJ. A face corner names a texture line by its number in the whole
// file, so a line left out because the tag ends early shifts every later line; the check
// follows the numbers exactly as a reader of the OBJ does.

struct TextureRun {
    const LightmapMaterial* material = nullptr;
    std::int64_t vertexBase = 0;   // vertices of the materials before this one
    std::int64_t lineStart = 0;    // texture lines of the file before this material's
    std::int64_t firstRecord = 0;  // the vertex of the first line read from a record
    std::int64_t recordLines = 0;  // lines read from lightmap vertex records
    std::int64_t fixedLines = 0;   // "vt 0 0" lines of the vertices without a record
    std::int64_t Lines() const { return recordLines + fixedLines; }
};

struct TexCoord {
    float u = 0;
    float w = 0;  // 1 - v, rounded to binary32 as the OBJ writes it
    bool fromRecord = false;
};

std::int64_t VertexCount(const LightmapMaterial& material) {
    return std::max<std::int64_t>(material.vertexCount, 0);
}

std::int64_t TriangleCount(const LightmapMaterial& material) {
    return std::max<std::int64_t>(material.triangleByteLength, 0) / kTriangleRecordBytes;
}

// The vertices with a lightmap vertex record: the first min(lightmap vertex count, vertex
// count); the others get the fixed line.
std::int64_t RecordedVertices(const LightmapMaterial& material) {
    return std::clamp<std::int64_t>(material.lightmapVertexCount, 0, VertexCount(material));
}

double LightmapRecordOffset(const LightmapMaterial& material, std::int64_t vertex) {
    return material.vertexDataOffset +
           static_cast<double>(kVertexRecordBytes * VertexCount(material) +
                               kLightmapVertexRecordBytes * vertex);
}

// A texture line is written when both of its reads succeed: ReadFloatLE(o) needs o >= 0 and
// o + 4 within the image's bytes. The offsets grow with the vertex, so the written lines of a
// material's records are one run [first, first + count).
void FindRecordLines(const TagImage& image, TextureRun& run) {
    const std::int64_t recorded = RecordedVertices(*run.material);
    if (recorded == 0) return;
    const double uOfFirst = LightmapRecordOffset(*run.material, 0) + kUOffset;
    const auto stride = static_cast<double>(kLightmapVertexRecordBytes);
    // Every value is a whole number far below 2^53, so the arithmetic is exact.
    const double first = std::max(0.0, std::ceil(-uOfFirst / stride));
    const double lastByte = static_cast<double>(image.bytes.size());
    const double end = std::floor((lastByte - 8 - uOfFirst) / stride) + 1;
    const double clampedEnd = std::min(end, static_cast<double>(recorded));
    if (clampedEnd <= first) return;
    run.firstRecord = static_cast<std::int64_t>(first);
    run.recordLines = static_cast<std::int64_t>(clampedEnd) - run.firstRecord;
}

std::vector<TextureRun> TextureRuns(const TagImage& image, const LightmapSet& set) {
    std::vector<TextureRun> runs;
    std::int64_t vertexBase = 0;
    std::int64_t lines = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            TextureRun run;
            run.material = &material;
            run.vertexBase = vertexBase;
            run.lineStart = lines;
            FindRecordLines(image, run);
            run.fixedLines = VertexCount(material) - RecordedVertices(material);
            runs.push_back(run);
            vertexBase += VertexCount(material);
            lines += run.Lines();
        }
    }
    return runs;
}

TexCoord RecordLine(const TagImage& image, const TextureRun& run, std::int64_t line) {
    const double q = LightmapRecordOffset(*run.material, run.firstRecord + line) + kUOffset;
    const float v = ReadFloatLE(image, q + 4);
    return {ReadFloatLE(image, q), 1.0f - v, true};
}

// The texture line with this number (from 0) in the whole file, or none when the file has
// no such line.
std::optional<TexCoord> TextureLine(const TagImage& image, const std::vector<TextureRun>& runs,
                                    std::size_t hint, std::int64_t line) {
    std::size_t index = hint;
    if (line < runs[index].lineStart || line >= runs[index].lineStart + runs[index].Lines()) {
        const auto after = std::upper_bound(
            runs.begin(), runs.end(), line,
            [](std::int64_t value, const TextureRun& run) { return value < run.lineStart; });
        if (after == runs.begin()) return std::nullopt;
        index = static_cast<std::size_t>(after - runs.begin()) - 1;
        if (line >= runs[index].lineStart + runs[index].Lines()) return std::nullopt;
    }
    const TextureRun& run = runs[index];
    const std::int64_t within = line - run.lineStart;
    if (within < run.recordLines) return RecordLine(image, run, within);
    return TexCoord{};
}

bool Outside(float value) {
    return !(value >= 0.0f && value <= 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Rasterising on the texel grid. Coordinates are snapped to 1/256 of a texel so that the edge
// functions are exact integers: two triangles that share an edge then see the same edge, and
// the top-left rule gives each texel centre on it to exactly one of them.

constexpr int kSubTexelBits = 8;
constexpr std::int64_t kSubTexel = std::int64_t{1} << kSubTexelBits;
// Snapped coordinates stay within this, so differences fit 31 bits and edge values 63.
constexpr double kSnapLimit = double(std::int64_t{1} << 29);

struct Point {
    std::int64_t x;
    std::int64_t y;
};

struct PageTriangle {
    std::array<TexCoord, 3> corners;
    bool hasLines = true;  // every corner names a texture line the file has
};

Point Snap(const TexCoord& coord, int size) {
    const auto snap = [size](float value) {
        const double scaled = static_cast<double>(value) * size * kSubTexel;
        const double clamped = std::clamp(scaled, -kSnapLimit, kSnapLimit);
        // Half away from zero; any rounding serves as long as equal values snap alike.
        return static_cast<std::int64_t>(clamped + (clamped < 0 ? -0.5 : 0.5));
    };
    return {snap(coord.u), snap(coord.w)};
}

bool Finite(const PageTriangle& triangle) {
    return std::all_of(triangle.corners.begin(), triangle.corners.end(),
                       [](const TexCoord& c) { return std::isfinite(c.u) && std::isfinite(c.w); });
}

bool ZeroArea(const PageTriangle& triangle) {
    const auto& [a, b, c] = triangle.corners;
    const double cross =
        (double(b.u) - a.u) * (double(c.w) - a.w) - (double(b.w) - a.w) * (double(c.u) - a.u);
    return cross == 0.0;
}

constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {  // divisor > 0
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Texel i's centre lies at i * kSubTexel + kSubTexel / 2.
std::int64_t FirstTexelAtOrAbove(std::int64_t coordinate) {
    return -FloorDiv(kSubTexel / 2 - coordinate, kSubTexel);
}

std::int64_t LastTexelAtOrBelow(std::int64_t coordinate) {
    return FloorDiv(coordinate - kSubTexel / 2, kSubTexel);
}

// floor(value / divisor) for a value that grows by a fixed step each row, kept without a
// division per row.
struct SteppedQuotient {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;  // 0 <= remainder < divisor
    std::int64_t divisor = 1;
    std::int64_t quotientStep = 0;
    std::int64_t remainderStep = 0;

    constexpr SteppedQuotient(std::int64_t value, std::int64_t step, std::int64_t by)
        : quotient(FloorDiv(value, by)),
          remainder(value - quotient * by),
          divisor(by),
          quotientStep(FloorDiv(step, by)),
          remainderStep(step - quotientStep * by) {}
    void Step() {
        // Without a branch: the carry comes about as often as not.
        remainder += remainderStep;
        const std::int64_t carry = remainder >= divisor;
        quotient += quotientStep + carry;
        remainder -= carry * divisor;
    }
};

// An edge from a to b of a counter-clockwise triangle has the value dx (cy - a.y) - dy (cx - a.x)
// at the centre (cx, cy), positive inside. A centre on the edge belongs to the triangle only for
// a left edge (going down) or a top edge (horizontal, going left), so two triangles sharing an
// edge never both take it. Per row a sloped edge bounds the columns from one side: from above
// when it goes up, from below when it goes down. A horizontal edge bounds the rows instead.
struct EdgeBounds {
    // Column bounds: the last column is the least of the upper quotients, the first the
    // greatest of the negated lower ones. A slot no edge uses never bounds.
    std::array<SteppedQuotient, 2> upper{kUnbounded, kUnbounded};
    std::array<SteppedQuotient, 2> lower{kUnbounded, kUnbounded};
    std::size_t uppers = 0;
    std::size_t lowers = 0;
    std::int64_t firstRow = 0;

    static constexpr SteppedQuotient kUnbounded{std::int64_t{1} << 40, 0, 1};

    // The bounds from row `from` on, for a triangle whose texel rows begin at `bottom`.
    EdgeBounds(const std::array<Point, 3>& corners, std::int64_t bottom, std::int64_t from) {
        firstRow = std::max(from, bottom);
        for (std::size_t k = 0; k < 3; ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % 3];
            // A horizontal edge going right is the bottom edge, and a row of centres lying on
            // it is left out; one going left is the top edge and keeps its row.
            if (b.y == a.y && b.x > a.x && LastTexelAtOrBelow(a.y) == bottom &&
                FirstTexelAtOrAbove(a.y) == bottom) {
                firstRow = std::max(firstRow, bottom + 1);
            }
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % 3];
            const std::int64_t dx = b.x - a.x;
            const std::int64_t dy = b.y - a.y;
            if (dy == 0) continue;
            const std::int64_t bias = dy < 0 ? 0 : 1;
            // The value at column 0 of the first row; one column on it falls by kSubTexel dy.
            const std::int64_t value = dx * (firstRow * kSubTexel + kSubTexel / 2 - a.y) -
                                       dy * (kSubTexel / 2 - a.x) - bias;
            const SteppedQuotient columns(value, dx * kSubTexel, (dy > 0 ? dy : -dy) * kSubTexel);
            // A triangle has at most two edges going up and two going down.
            if (dy > 0) {
                upper[uppers++] = columns;
            } else {
                lower[lowers++] = columns;
            }
        }
    }
    // With the number of edges on each side fixed, a row costs only their steps.
    template <std::size_t kUppers, std::size_t kLowers>
    std::int64_t Last(std::int64_t right) const {
        if constexpr (kUppers == 2) return std::min({right, upper[0].quotient, upper[1].quotient});
        return std::min(right, upper[0].quotient);
    }
    template <std::size_t kUppers, std::size_t kLowers>
    std::int64_t First(std::int64_t left) const {
        if constexpr (kLowers == 2) return std::max({left, -lower[0].quotient, -lower[1].quotient});
        return std::max(left, -lower[0].quotient);
    }
    template <std::size_t kUppers, std::size_t kLowers>
    void Step() {
        upper[0].Step();
        if constexpr (kUppers == 2) upper[1].Step();
        lower[0].Step();
        if constexpr (kLowers == 2) lower[1].Step();
    }
};

// A triangle ready for the grid: snapped, counter-clockwise, with the texel rows and columns
// its centres can lie in.
struct GridTriangle {
    std::array<Point, 3> corners;
    std::int32_t left, right, bottom, top;
};

// The triangle on the grid, or none when it covers no texel centre: it has no coordinates,
// no area once snapped, or lies off the page.
std::optional<GridTriangle> OnGrid(const PageTriangle& triangle, int size) {
    if (!triangle.hasLines || !Finite(triangle)) return std::nullopt;
    Point p0 = Snap(triangle.corners[0], size);
    Point p1 = Snap(triangle.corners[1], size);
    Point p2 = Snap(triangle.corners[2], size);
    const std::int64_t area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0) return std::nullopt;
    if (area < 0) std::swap(p1, p2);
    const std::int64_t last = size - 1;
    const std::int64_t left =
        std::max<std::int64_t>(0, FirstTexelAtOrAbove(std::min({p0.x, p1.x, p2.x})));
    const std::int64_t right = std::min(last, LastTexelAtOrBelow(std::max({p0.x, p1.x, p2.x})));
    const std::int64_t bottom =
        std::max<std::int64_t>(0, FirstTexelAtOrAbove(std::min({p0.y, p1.y, p2.y})));
    const std::int64_t top = std::min(last, LastTexelAtOrBelow(std::max({p0.y, p1.y, p2.y})));
    if (left > right || bottom > top) return std::nullopt;
    // Within the page, so each fits 32 bits.
    return GridTriangle{{p0, p1, p2},
                        static_cast<std::int32_t>(left),
                        static_cast<std::int32_t>(right),
                        static_cast<std::int32_t>(bottom),
                        static_cast<std::int32_t>(top)};
}

template <std::size_t kUppers, std::size_t kLowers, typename Visit>
void WalkRows(EdgeBounds& edges, const GridTriangle& triangle, std::int64_t last, Visit& visit) {
    for (std::int64_t row = edges.firstRow; row <= last; ++row) {
        const std::int64_t low = edges.First<kUppers, kLowers>(triangle.left);
        const std::int64_t high = edges.Last<kUppers, kLowers>(triangle.right);
        if (low <= high && !visit(row, low, high)) return;
        edges.Step<kUppers, kLowers>();
    }
}

// Calls visit(row, first column, last column) for every row from `from` to `to` (both
// included) whose centres the triangle covers, row 0 at the bottom; visit returns false to
// stop early. The cost is per row, not per texel.
template <typename Visit>
void ForEachSpan(const GridTriangle& triangle, std::int64_t from, std::int64_t to, Visit&& visit) {
    const std::int64_t last = std::min<std::int64_t>(to, triangle.top);
    if (std::max<std::int64_t>(from, triangle.bottom) > last) return;
    EdgeBounds edges(triangle.corners, triangle.bottom, from);
    // A triangle with area has an edge going up and one going down; the third goes either way
    // or is horizontal.
    if (edges.uppers == 2) {
        WalkRows<2, 1>(edges, triangle, last, visit);
    } else if (edges.lowers == 2) {
        WalkRows<1, 2>(edges, triangle, last, visit);
    } else {
        WalkRows<1, 1>(edges, triangle, last, visit);
    }
}

// ---------------------------------------------------------------------------------------------
// One page.

struct Page {
    UvLayoutStats stats;
    std::vector<PageTriangle> triangles;
    // Per texel, row 0 at the bottom: 0 uncovered, 1 covered once, 2 overlapped. Only made for
    // a picture, and empty when no triangle lies on the page.
    std::vector<std::uint8_t> coverage;
};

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

// The face lines a material's triangle records give: records first..live - 1 are read, and the
// live..count - 1 that start at or past the end all read 0 in every corner.
struct FaceRange {
    std::int64_t first = 0;
    std::int64_t live = 0;
    std::int64_t count = 0;
};

FaceRange FacesOf(const TagImage& image, const LightmapMaterial& material) {
    FaceRange range;
    range.count = TriangleCount(material);
    if (range.count == 0 || !IsLoaded(image)) return range;  // the OBJ gets no face line
    const double f = material.triangleByteOffset;
    // A record that would start before the tag's first byte gets no face line either; only a
    // hand-made set has one.
    range.first = static_cast<std::int64_t>(std::min(
        static_cast<double>(range.count), std::max(0.0, std::ceil(-f / kTriangleRecordBytes))));
    const double liveFit = std::floor((TagLength(image) - 1 - f) / kTriangleRecordBytes) + 1;
    range.live = std::max(
        range.first,
        liveFit <= 0 ? std::int64_t{0} : std::min(range.count, static_cast<std::int64_t>(liveFit)));
    return range;
}

// The material's face lines, as the OBJ writes them: corners in the order of record offsets 4,
// 2, 0. The records past the end are counted together, as one triangle stands for all of them.
void CollectTriangles(const TagImage& image, const std::vector<TextureRun>& runs, std::size_t run,
                      const RunLines& lines, Page& page) {
    const LightmapMaterial& material = *runs[run].material;
    const FaceRange range = FacesOf(image, material);
    if (range.count == 0 || !IsLoaded(image)) return;
    const double f = material.triangleByteOffset;
    for (std::int64_t j = range.first; j < range.live; ++j) {
        const double t = f + static_cast<double>(kTriangleRecordBytes * j);
        page.triangles.push_back(FaceOf(
            image, runs, run, lines,
            {ReadUInt16BE(image, t + 4), ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)}));
    }
    if (range.live < range.count) {
        const PageTriangle zeros = FaceOf(image, runs, run, lines, {0, 0, 0});
        const std::int64_t past = range.count - range.live;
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
        const FaceRange range = FacesOf(image, material);
        faces += static_cast<std::size_t>(range.live - range.first);  // at most the tag's size / 6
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

// ---------------------------------------------------------------------------------------------
// The picture.

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kBackground{34, 38, 46, 255};
constexpr Rgba kFill{70, 128, 186, 255};  // the fill colour at 55 % over the background
constexpr Rgba kEdge{182, 214, 240, 255};
constexpr Rgba kEdgeOverFill{196, 226, 250, 255};
constexpr Rgba kOverlap{235, 28, 36, 255};
constexpr Rgba kFrame{150, 150, 150, 255};

// Marks the texels a segment between two page points passes, clipped to the page.
void MarkSegment(const TexCoord& from, const TexCoord& to, int size,
                 std::vector<std::uint8_t>& marks) {
    double x0 = double(from.u) * size - 0.5, y0 = double(from.w) * size - 0.5;
    double x1 = double(to.u) * size - 0.5, y1 = double(to.w) * size - 0.5;
    // Liang-Barsky clipping against the texel centres' square, widened by half a texel.
    const double low = -0.5, high = size - 0.5;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{x0 - low, high - x0, y0 - low, high - y0};
    for (std::size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return;
    }
    const double cx0 = x0 + t0 * dx, cy0 = y0 + t0 * dy;
    const double cx1 = x0 + t1 * dx, cy1 = y0 + t1 * dy;
    // The segment lies within the page now, so it has at most about 2 x size steps.
    const auto steps =
        static_cast<std::int64_t>(std::ceil(std::max(std::abs(cx1 - cx0), std::abs(cy1 - cy0))));
    const std::int64_t last = size - 1;
    for (std::int64_t s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : double(s) / double(steps);
        const auto x = std::clamp<std::int64_t>(std::llround(cx0 + t * (cx1 - cx0)), 0, last);
        const auto y = std::clamp<std::int64_t>(std::llround(cy0 + t * (cy1 - cy0)), 0, last);
        marks[static_cast<std::size_t>(y * size + x)] = 1;
    }
}

RgbaImage Picture(const Page& page, int size) {
    const auto texels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint8_t> edges(texels, 0);
    for (const PageTriangle& triangle : page.triangles) {
        if (!triangle.hasLines || !Finite(triangle)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            MarkSegment(triangle.corners[k], triangle.corners[(k + 1) % 3], size, edges);
        }
    }

    RgbaImage picture;
    picture.width = picture.height = size;
    picture.pixels.resize(texels * 4);
    for (int row = 0; row < size; ++row) {
        // The picture's top row is the page's highest row of texels.
        const auto pageRow = static_cast<std::size_t>(size - 1 - row);
        const auto width = static_cast<std::size_t>(size);
        std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int column = 0; column < size; ++column, out += 4) {
            const std::size_t texel = pageRow * width + static_cast<std::size_t>(column);
            const int covering = page.coverage.empty() ? 0 : page.coverage[texel];
            const bool edge = edges[texel] != 0;
            const bool border = row == 0 || column == 0 || row == size - 1 || column == size - 1;
            const Rgba& colour = border          ? kFrame
                                 : covering >= 2 ? kOverlap
                                 : edge          ? (covering == 1 ? kEdgeOverFill : kEdge)
                                 : covering == 1 ? kFill
                                                 : kBackground;
            std::memcpy(out, colour.data(), 4);
        }
    }
    return picture;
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
                const FaceRange range = FacesOf(image, material);
                return range.live > range.first;
            });
    }

    std::vector<UvLayoutStats> all(pages);
    std::vector<std::exception_ptr> failures(pages);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < pages;) {
            try {
                all[n] = CheckPage(image, set, runs, n, firstRuns[n], size, false).stats;
            } catch (...) {
                failures[n] = std::current_exception();
            }
        }
    };
    // Every page with faces costs a sweep of the whole grid, so a second one pays for a thread.
    const auto helpers = static_cast<int>(std::min<std::size_t>(
                             pagesWithFaces, static_cast<std::size_t>(std::max(threads, 1)))) -
                         1;
    {
        std::vector<std::jthread> pool;
        try {
            for (int t = 0; t < helpers; ++t) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer helpers; this thread works too.
        }
        work();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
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
