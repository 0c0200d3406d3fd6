#include "export/MaterialLines.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "export/LineWriters.h"
#include "readers/Readers.h"

namespace quarvel::objtext {
namespace {

// Whether every read of one line, `width` bytes from offset on, succeeds.
bool LineReadable(const TagImage& image, double offset, std::size_t width) {
    return ReadableRecords(image, offset, width, width, 1) == 1;
}

// Vertices all of whose reads lie in the data, below reach.wholeVertices.
char* PutWholeVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                       const MaterialReach& reach, std::int64_t from, std::int64_t to) {
    if (from >= to) return out;
    const auto vertexData = static_cast<std::size_t>(material.vertexDataOffset);
    const std::size_t lightmapVertexData =
        vertexData + static_cast<std::size_t>(kVertexRecordBytes * reach.vertices);
    for (std::int64_t i = from; i < to; ++i) {
        const std::size_t record = vertexData + static_cast<std::size_t>(kVertexRecordBytes * i);
        float values[6];
        for (std::size_t k = 0; k < 6; ++k) values[k] = LoadFloatLE(image, record + 4 * k);
        out = PutPositionLine(out, values[0], values[1], values[2]);
        out = PutNormalLine(out, values + 3);
        if (i < reach.textured) {
            const std::size_t lightmapRecord =
                lightmapVertexData + static_cast<std::size_t>(kLightmapVertexRecordBytes * i);
            out = PutTextureLine(out, LoadFloatLE(image, lightmapRecord + 12),
                                 LoadFloatLE(image, lightmapRecord + 16));
        } else {
            out = Put(out, kFixedTextureLine);
        }
    }
    return out;
}

// Vertices near the end of the data: each line is checked on its own and left out when one of
// its reads would fail.
Formatted PutCheckedVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                             const MaterialReach& reach, std::int64_t from, std::int64_t to) {
    std::int64_t leftOut = 0;
    const double vertexData = material.vertexDataOffset;
    const auto read = [&image](double offset) { return ReadFloatLE(image, offset); };
    for (std::int64_t i = from; i < to; ++i) {
        const double p = vertexData + static_cast<double>(kVertexRecordBytes * i);
        if (LineReadable(image, p, 12)) {
            out = PutPositionLine(out, read(p), read(p + 4), read(p + 8));
        } else {
            ++leftOut;
        }
        if (LineReadable(image, p + 12, 12)) {
            const float normal[3] = {read(p + 12), read(p + 16), read(p + 20)};
            out = PutNormalLine(out, normal);
        } else {
            ++leftOut;
        }
        if (i < reach.textured) {
            const double q = vertexData + static_cast<double>(kVertexRecordBytes * reach.vertices +
                                                              kLightmapVertexRecordBytes * i);
            if (LineReadable(image, q + 12, 8)) {
                out = PutTextureLine(out, read(q + 12), read(q + 16));
            } else {
                ++leftOut;
            }
        } else {
            out = Put(out, kFixedTextureLine);
        }
    }
    return {out, leftOut};
}

// Vertices whose position lies past the end: their lightmap vertex records lie further on, so
// the fixed texture line is all that remains of them.
Formatted PutVerticesPastTheEnd(char* out, const MaterialReach& reach, std::int64_t from,
                                std::int64_t to) {
    const std::int64_t withRecord = std::max<std::int64_t>(0, std::min(to, reach.textured) - from);
    for (std::int64_t i = std::max(from, reach.textured); i < to; ++i) {
        out = Put(out, kFixedTextureLine);
    }
    return {out, 2 * (to - from) + withRecord};
}

}  // namespace

Formatted PutVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                      std::int64_t from, std::int64_t to) {
    const MaterialReach reach = ReachOf(image, material);
    const std::int64_t wholeEnd = std::clamp(reach.wholeVertices, from, to);
    const std::int64_t checkedEnd = std::clamp(reach.positions, wholeEnd, to);
    out = PutWholeVertices(out, image, material, reach, from, wholeEnd);
    const Formatted checked = PutCheckedVertices(out, image, material, reach, wholeEnd, checkedEnd);
    const Formatted past = PutVerticesPastTheEnd(checked.end, reach, checkedEnd, to);
    return {past.end, checked.linesLeftOut + past.linesLeftOut};
}

Formatted PutFaces(char* out, const TagImage& image, const LightmapMaterial& material,
                   std::uint32_t vertexBase, std::int64_t from, std::int64_t to) {
    const MaterialReach reach = ReachOf(image, material);
    const std::uint32_t first = vertexBase + 1;
    const std::int64_t wholeEnd = std::clamp(reach.wholeTriangles, from, to);
    const std::int64_t liveEnd = std::clamp(reach.liveTriangles, wholeEnd, to);

    if (from < wholeEnd) {
        const auto triangleData = static_cast<std::size_t>(material.triangleByteOffset);
        for (std::int64_t j = from; j < wholeEnd; ++j) {
            const std::size_t record =
                triangleData + static_cast<std::size_t>(kTriangleRecordBytes * j);
            out = PutFaceLine(out, first + LoadUInt16BE(image, record + 4),
                              first + LoadUInt16BE(image, record + 2),
                              first + LoadUInt16BE(image, record));
        }
    }

    // The record that straddles the end, or records of a hand-made set: ReadUInt16BE gives 0
    // from the file's end on and fails only below 0 or without data.
    std::int64_t leftOut = 0;
    for (std::int64_t j = wholeEnd; j < liveEnd; ++j) {
        const double t =
            material.triangleByteOffset + static_cast<double>(kTriangleRecordBytes * j);
        if (t < 0 || !IsLoaded(image)) {
            ++leftOut;
            continue;
        }
        const auto corner = [&](double offset) {
            return first + static_cast<std::uint32_t>(ReadUInt16BE(image, offset));
        };
        out = PutFaceLine(out, corner(t + 4), corner(t + 2), corner(t));
    }

    if (liveEnd < to) {
        // Every corner past the end reads 0: the same line over and over.
        char line[kMaxFaceLine + kLineSlack];
        const auto length = static_cast<std::size_t>(PutFaceLine(line, first, first, first) - line);
        for (std::int64_t j = liveEnd; j < to; ++j) out = Put(out, {line, length});
    }
    return {out, leftOut};
}

}  // namespace quarvel::objtext
