/*
 * Cuts a lightmap set's text into pieces by walking a cursor through lightmaps, materials and
 * phases, and stores only segments that refer to the set, no text. PlanPiece leaves the cursor
 * where it stopped, so the caller repeats it with the same cursor until AtEnd, and the pieces must
 * be planned in order.
 */
#include "export/TextPlan.h"

#include <algorithm>

namespace quarvel::objtext {

bool AtEnd(const LightmapSet& set, const TextCursor& cursor) {
    return cursor.lightmap >= set.lightmaps.size();
}

namespace {

// Rounds up, so a line one byte longer than kMaxVertexLines counts as 2 units.
std::int64_t MaterialLineUnits(const LightmapMaterial& material) {
    return static_cast<std::int64_t>((MaterialLineLength(material) + kMaxVertexLines - 1) /
                                     kMaxVertexLines);
}

}  // namespace

void PlanPiece(const LightmapSet& set, ObjGroups groups, TextCursor& cursor, ProgressSink& progress,
               std::vector<Segment>& segments) {
    segments.clear();
    const Phase firstOfMaterial =
        groups == ObjGroups::kMaterials ? Phase::kMaterialName : Phase::kVertices;
    std::int64_t units = 0;
    while (units < kPieceUnits && !AtEnd(set, cursor)) {
        const auto lightmapIndex = static_cast<std::int32_t>(cursor.lightmap);
        const Lightmap& lightmap = set.lightmaps[cursor.lightmap];
        if (cursor.phase == Phase::kGroup) {
            progress.SetValue(lightmapIndex + 1);
            segments.push_back({Phase::kGroup, lightmapIndex, nullptr, 0, 1, cursor.vertexBase});
            ++units;
            cursor.material = 0;
            cursor.phase = firstOfMaterial;
            cursor.index = 0;
            continue;
        }
        if (cursor.material >= lightmap.materials.size()) {
            ++cursor.lightmap;
            cursor.phase = Phase::kGroup;
            continue;
        }
        const LightmapMaterial& material = lightmap.materials[cursor.material];
        if (cursor.phase == Phase::kMaterialName) {
            const std::int64_t lineUnits = MaterialLineUnits(material);
            // Without the units > 0 test, a line too long for any piece would give empty pieces
            // and never move the cursor.
            if (units > 0 && units + lineUnits > kPieceUnits) break;
            segments.push_back(
                {Phase::kMaterialName, lightmapIndex, &material, 0, 1, cursor.vertexBase});
            units += lineUnits;
            cursor.phase = Phase::kVertices;
            continue;
        }
        const std::int64_t count =
            cursor.phase == Phase::kVertices ? VertexCount(material) : TriangleCount(material);
        // With 1000 units used and 100 vertices left, 24 go here and the next piece starts at
        // index 24.
        const std::int64_t take = std::min(count - cursor.index, kPieceUnits - units);
        if (take > 0) {
            segments.push_back({cursor.phase, lightmapIndex, &material, cursor.index,
                                cursor.index + take, cursor.vertexBase});
            units += take;
            cursor.index += take;
        }
        if (cursor.index >= count) {
            if (cursor.phase == Phase::kVertices) {
                cursor.phase = Phase::kFaces;
            } else {
                // The whole set's vertex count was checked to fit 32 bits.
                cursor.vertexBase += static_cast<std::uint32_t>(VertexCount(material));
                ++cursor.material;
                cursor.phase = firstOfMaterial;
                ++units;
            }
            cursor.index = 0;
        }
    }
}

}  // namespace quarvel::objtext
