#pragma once

#include <cstdint>

namespace quarvel {

// The side of the square texel grid a lightmap page is laid on.
inline constexpr int kDefaultUvSize = 1024;
inline constexpr int kMinUvSize = 16;
inline constexpr int kMaxUvSize = 8192;

// How far another chart may come before a texel bleeds: by default the 2 x 2 neighbourhood a
// bilinear sample reads, which reaches the 8 texels around; or a gutter of `padding` texels.
inline constexpr int kBilinearReach = -1;
inline constexpr int kMaxUvPadding = 16;

struct UvCheckOptions {
    int size = kDefaultUvSize;     // kMinUvSize..kMaxUvSize
    int padding = kBilinearReach;  // kBilinearReach, or 0..kMaxUvPadding texels
};

// The figures of one lightmap page, from exactly the texture coordinates its OBJ group gets.
struct UvLayoutStats {
    std::int32_t lightmap = 0;  // the n of the group "Lightmap_n"
    std::int64_t materials = 0;
    std::int64_t vertices = 0;              // the position lines the OBJ holds for the page
    std::int64_t triangles = 0;             // the face lines of the group
    std::int64_t coveredTexels = 0;         // texel centres inside at least one triangle
    std::int64_t overlapTexels = 0;         // ... inside two or more
    double overlapPercent = 0;              // overlapTexels / coveredTexels x 100; 0 when none
    std::int64_t overlappingTriangles = 0;  // triangles owning at least one overlapped texel
    std::int64_t outsideUv = 0;             // vertices with a coordinate outside [0, 1]
    std::int64_t noUvTriangles = 0;  // triangles with a corner written as "vt 0 0" or naming a
                                     // texture line the file lacks
    std::int64_t degenerate = 0;     // triangles of zero UV area (they cover nothing)
    // Triangles joined by an edge whose two texture coordinates are equal, or whose two
    // positions are equal and texture coordinates equal once snapped, form a chart.
    std::int64_t charts = 0;
    double utilizationPercent = 0;  // coveredTexels / size^2 x 100
    // Texels of one chart within reach (UvCheckOptions::padding) of another chart's texels,
    // those covered by two charts included, and the charts owning at least one.
    std::int64_t bleedTexels = 0;
    std::int64_t bleedingCharts = 0;
    // Texels per world unit, sqrt(UV area x size^2 / 3D area) per triangle, percentiles
    // weighted by 3D area; 0 when no triangle has both areas.
    double densityP5 = 0;
    double densityP50 = 0;
    double densityP95 = 0;
    // Triangles whose UV area overlaps another's by some area, exactly and at any size (an
    // edge or a corner in common is not overlap).
    std::int64_t areaOverlapTriangles = 0;
};

}  // namespace quarvel
