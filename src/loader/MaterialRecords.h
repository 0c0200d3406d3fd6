#pragma once

// Which of a material's records can be read. A material's offsets point at its vertex records,
// its lightmap vertex records and its triangle records (the layout is in MaterialTable.h); a
// tag that ends early, or a hand-made set with a negative offset, leaves some unreadable. This
// is the one place that decides which: the OBJ writer and the UV check read it and never test
// a read of their own.
//
// Records are `stride` bytes apart, so the ones whose bytes lie in the file are always one run:
// those that would begin before the file come first and are left out, those past its end come
// last. A read may use the zero after the file, as the readers do.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel {

// Records first..first + count - 1 are the readable ones.
struct RecordRun {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t End() const { return first + count; }
    bool Holds(std::int64_t index) const { return index >= first && index < first + count; }
};

// Within a vertex record: the position's three floats, then the normal's.
inline constexpr std::int64_t kNormalOffset = 12;
// Within a lightmap vertex record: u, with v at 16.
inline constexpr std::int64_t kUOffset = 12;

// The byte offsets of record `index`; doubles, as the readers take them.
inline double VertexRecordOffset(const LightmapMaterial& material, std::int64_t vertex) {
    return material.vertexDataOffset + static_cast<double>(kVertexRecordBytes * vertex);
}
// The lightmap vertex records follow all of the material's vertex records.
inline double LightmapRecordOffset(const LightmapMaterial& material, std::int64_t vertex) {
    return material.vertexDataOffset +
           static_cast<double>(kVertexRecordBytes * VertexCount(material) +
                               kLightmapVertexRecordBytes * vertex);
}
inline double TriangleRecordOffset(const LightmapMaterial& material, std::int64_t triangle) {
    return material.triangleByteOffset + static_cast<double>(kTriangleRecordBytes * triangle);
}

// The vertices with a lightmap vertex record: the first min(lightmap vertex count, vertex
// count). The others get the fixed texture coordinates (0, 0).
inline std::int64_t RecordedVertices(const LightmapMaterial& material) {
    return std::clamp<std::int64_t>(material.lightmapVertexCount, 0, VertexCount(material));
}

struct MaterialRecords {
    std::int64_t vertices = 0;   // VertexCount
    std::int64_t recorded = 0;   // RecordedVertices
    std::int64_t triangles = 0;  // TriangleCount
    RecordRun positions;         // vertices whose position's 12 bytes can be read
    RecordRun normals;           // ... whose normal's 12 bytes
    RecordRun textures;          // recorded vertices whose u and v (8 bytes) can be read
    RecordRun wholeTriangles;    // triangles all of whose 6 bytes can be read
    // Triangles whose first corner starts before the file's end; a corner from there on reads
    // 0 without reading, so the `zeroTriangles` after them read 0 in every corner. Neither kind
    // exists without a loaded image.
    RecordRun liveTriangles;
    std::int64_t zeroTriangles = 0;
};

// Of `count` records from `offset` on, `stride` bytes apart, the run whose `width` bytes at
// `offset` + stride x index can be read.
RecordRun ReadableRun(const TagImage& image, double offset, std::size_t width, std::int64_t stride,
                      std::int64_t count);

MaterialRecords RecordsOf(const TagImage& image, const LightmapMaterial& material);

}  // namespace quarvel
