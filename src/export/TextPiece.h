#pragma once

// The OBJ text is built in pieces: runs of the text in order, each small enough that its buffer
// stays in cache and each formatted on its own, so that pieces can be formatted on several
// threads and joined in order.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "export/LineWriters.h"
#include "loader/MaterialTable.h"

namespace quarvel::objtext {

// A piece holds at most this many vertices, triangles, group lines and passed materials: large
// enough that handing pieces between threads costs little.
inline constexpr std::int64_t kPieceUnits = 1024;

// A vertex's lines are the longest text a unit can add.
inline constexpr std::uint64_t kPieceBufferBytes = kPieceUnits * kMaxVertexLines;

enum class Phase { kGroup, kMaterialName, kVertices, kFaces };

// A run of one kind of line: the group line of `lightmap`, the usemtl line of `material`, or
// the vertices or the triangles from..to (to excluded) of `material`.
struct Segment {
    Phase phase;
    std::int32_t lightmap;
    const LightmapMaterial* material;
    std::int64_t from;
    std::int64_t to;
    std::uint32_t vertexBase;
};

struct Piece {
    // Left uninitialised, as std::make_unique_for_overwrite would (which the browser build's
    // library lacks): formatting writes every byte it hands on.
    std::unique_ptr<char[]> bytes{new char[kPieceBufferBytes + kLineSlack]};
    std::vector<Segment> segments;
    // Set by formatting: the text's length in `bytes` and the lines it left out, or the
    // failure that stopped it.
    std::size_t length = 0;
    std::int64_t linesLeftOut = 0;
    std::exception_ptr failure;
};

}  // namespace quarvel::objtext
