#pragma once

// Planning: the text in order, cut into pieces that can be formatted apart.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/ObjGroups.h"
#include "export/ProgressSink.h"
#include "export/TextPiece.h"
#include "loader/MaterialTable.h"

namespace quarvel::objtext {

// Where the next piece begins.
struct TextCursor {
    std::size_t lightmap = 0;
    std::size_t material = 0;
    Phase phase = Phase::kGroup;
    std::int64_t index = 0;
    std::uint32_t vertexBase = 0;
};

// Whether the cursor has passed the set's last lightmap.
bool AtEnd(const LightmapSet& set, const TextCursor& cursor);

// Fills `segments` with the next piece, at most kPieceUnits vertices, triangles and group lines,
// and reports SetValue(n + 1) for each lightmap n that the piece enters, before its text exists.
// Passing a material also counts as a unit, so a piece never walks an unbounded run of empty
// materials. With ObjGroups::kMaterials each material's lines begin with its usemtl line,
// which counts as the units of vertex lines its length would fill.
void PlanPiece(const LightmapSet& set, ObjGroups groups, TextCursor& cursor, ProgressSink& progress,
               std::vector<Segment>& segments);

}  // namespace quarvel::objtext
