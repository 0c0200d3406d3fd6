/*
 * Turns a range of one material's vertices or triangles into OBJ lines at `out` and counts the
 * lines left out. PutVertices cuts from..to into four neighbouring runs, by what ReachOf says of
 * the records, and hands the write position from one run's writer to the next. PutFaces makes
 * similar cuts for triangles inside one function. Both need from <= to, because the cuts come from
 * std::clamp.
 */
#include "export/MaterialLines.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "export/LineWriters.h"
#include "export/MaterialReach.h"
#include "loader/MaterialRecords.h"
#include "readers/Readers.h"

namespace quarvel::objtext {
namespace {

// Vertices all of whose lines are built, within reach.wholeVertices.
char* PutWholeVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                       const MaterialReach& reach, std::int64_t from, std::int64_t to) {
    // An empty run may start at a vertex whose offset lies outside the image, and such an offset
    // must not be cast to std::size_t.
    if (from >= to) return out;
    const std::int64_t recorded = reach.records.recorded;
    // Every offset from here on lies in the image: the description says so.
    std::size_t record = static_cast<std::size_t>(VertexRecordOffset(material, from));
    // The 0 is never loaded from: when `from` has no lightmap record, no later vertex has one
    // either.
    std::size_t lightmapRecord =
        from < recorded ? static_cast<std::size_t>(LightmapRecordOffset(material, from)) : 0;
    for (std::int64_t i = from; i < to; ++i, record += kVertexRecordBytes) {
        float values[6];
        for (std::size_t k = 0; k < 6; ++k) values[k] = LoadFloatLE(image, record + 4 * k);
        out = PutPositionLine(out, values[0], values[1], values[2]);
        out = PutNormalLine(out, values + 3);
        if (i < recorded) {
            out = PutTextureLine(out, LoadFloatLE(image, lightmapRecord + kUOffset),
                                 LoadFloatLE(image, lightmapRecord + kUOffset + 4));
            lightmapRecord += kLightmapVertexRecordBytes;
        } else {
            out = Put(out, kFixedTextureLine);
        }
    }
    return out;
}

// Vertices outside the whole run, up to the last readable position: each line is built when
// the description holds it and left out otherwise.
Formatted PutCheckedVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                             const MaterialRecords& records, std::int64_t from, std::int64_t to) {
    std::int64_t leftOut = 0;
    const auto read = [&image](double offset) { return ReadFloatLE(image, offset); };
    for (std::int64_t i = from; i < to; ++i) {
        const double p = VertexRecordOffset(material, i);
        // Position and normal are judged separately, because a record cut by the end of the data
        // can keep its position and lose its normal.
        if (records.positions.Holds(i)) {
            out = PutPositionLine(out, read(p), read(p + 4), read(p + 8));
        } else {
            ++leftOut;
        }
        if (records.normals.Holds(i)) {
            const double n = p + kNormalOffset;
            const float normal[3] = {read(n), read(n + 4), read(n + 8)};
            out = PutNormalLine(out, normal);
        } else {
            ++leftOut;
        }
        // Tested before textures.Holds: a vertex without a lightmap record gets the fixed line and
        // must not count as left out.
        if (i >= records.recorded) {
            out = Put(out, kFixedTextureLine);
        } else if (records.textures.Holds(i)) {
            const double q = LightmapRecordOffset(material, i) + kUOffset;
            out = PutTextureLine(out, read(q), read(q + 4));
        } else {
            ++leftOut;
        }
    }
    return {out, leftOut};
}

// Vertices whose position lies past the end: their normals and lightmap vertex records lie
// further on, so the fixed texture line is all that remains of them.
Formatted PutVerticesPastTheEnd(char* out, const MaterialRecords& records, std::int64_t from,
                                std::int64_t to) {
    // The max covers a `from` beyond the last recorded vertex, where the difference is negative.
    const std::int64_t withRecord =
        std::max<std::int64_t>(0, std::min(to, records.recorded) - from);
    for (std::int64_t i = std::max(from, records.recorded); i < to; ++i) {
        out = Put(out, kFixedTextureLine);
    }
    // Every vertex here loses two lines, and one with a lightmap record loses its texture line
    // too. With from 5, to 10 and 7 recorded, 3 fixed lines are written and 2 * 5 + 2 = 12 are
    // left out, 15 in all.
    return {out, 2 * (to - from) + withRecord};
}

}  // namespace

Formatted PutVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                      std::int64_t from, std::int64_t to) {
    const MaterialReach reach = ReachOf(image, material);
    const MaterialRecords& records = reach.records;
    // Each cut has the one before it as its lower bound, so the runs meet without gap or overlap
    // even when some are empty. For 0..10 with whole vertices 2..7 and positions readable up to 9,
    // the runs are 0..2 checked, 2..7 whole, 7..9 checked and 9..10 past the end.
    const std::int64_t wholeFirst = std::clamp(reach.wholeVertices.first, from, to);
    const std::int64_t wholeEnd = std::clamp(reach.wholeVertices.End(), wholeFirst, to);
    const std::int64_t checkedEnd = std::clamp(records.positions.End(), wholeEnd, to);
    const Formatted before = PutCheckedVertices(out, image, material, records, from, wholeFirst);
    out = PutWholeVertices(before.end, image, material, reach, wholeFirst, wholeEnd);
    const Formatted checked =
        PutCheckedVertices(out, image, material, records, wholeEnd, checkedEnd);
    const Formatted past = PutVerticesPastTheEnd(checked.end, records, checkedEnd, to);
    return {past.end, before.linesLeftOut + checked.linesLeftOut + past.linesLeftOut};
}

Formatted PutFaces(char* out, const TagImage& image, const LightmapMaterial& material,
                   std::uint32_t vertexBase, std::int64_t from, std::int64_t to) {
    const MaterialRecords records = RecordsOf(image, material);
    const std::uint32_t first = vertexBase + 1;
    const RecordRun& live = records.liveTriangles;
    // For 0..10 with live triangles 0..6, whole ones 0..5 and 3 zero triangles, the fast loop
    // writes 0..5, the checked loop 5..6 and the repeated line covers 6..9, which leaves 1 line
    // out.
    const std::int64_t liveFirst = std::clamp(live.first, from, to);
    const std::int64_t wholeFirst = std::clamp(records.wholeTriangles.first, liveFirst, to);
    const std::int64_t wholeEnd = std::clamp(records.wholeTriangles.End(), wholeFirst, to);
    const std::int64_t liveEnd = std::clamp(live.End(), wholeEnd, to);
    const std::int64_t zeroEnd = std::clamp(live.End() + records.zeroTriangles, liveEnd, to);

    if (wholeFirst < wholeEnd) {
        std::size_t record = static_cast<std::size_t>(TriangleRecordOffset(material, wholeFirst));
        for (std::int64_t j = wholeFirst; j < wholeEnd; ++j, record += kTriangleRecordBytes) {
            // The corners go out in reverse of their stored order, which flips the winding; the
            // checked loop below has to do the same. With vertexBase 10 and stored indices 0, 1, 2
            // the line names 13, 12, 11.
            out = PutFaceLine(out, first + LoadUInt16BE(image, record + 4),
                              first + LoadUInt16BE(image, record + 2),
                              first + LoadUInt16BE(image, record));
        }
    }

    // The record that straddles the end: ReadUInt16BE gives 0 from the file's end on.
    for (std::int64_t j = wholeEnd; j < liveEnd; ++j) {
        const double t = TriangleRecordOffset(material, j);
        const auto corner = [&](double offset) {
            return first + static_cast<std::uint32_t>(ReadUInt16BE(image, offset));
        };
        out = PutFaceLine(out, corner(t + 4), corner(t + 2), corner(t));
    }

    if (liveEnd < zeroEnd) {
        // Every corner past the end reads 0: the same line over and over.
        char line[kMaxFaceLine + kLineSlack];
        // Formatted once and then copied. The local buffer carries kLineSlack for PutFaceLine,
        // just as `out` must.
        const auto length = static_cast<std::size_t>(PutFaceLine(line, first, first, first) - line);
        for (std::int64_t j = liveEnd; j < zeroEnd; ++j) out = Put(out, {line, length});
    }
    // Records before the file, and every record without a loaded image, give no line.
    return {out, (to - from) - (zeroEnd - liveFirst)};
}

}  // namespace quarvel::objtext
