#include "export/TextPlan.h"

#include <algorithm>

namespace quarvel::objtext {

bool AtEnd(const LightmapSet& set, const TextCursor& cursor) {
    return cursor.lightmap >= set.lightmaps.size();
}

void PlanPiece(const LightmapSet& set, TextCursor& cursor, ProgressSink& progress,
               std::vector<Segment>& segments) {
    segments.clear();
    std::int64_t units = 0;
    while (units < kPieceUnits && !AtEnd(set, cursor)) {
        const auto lightmapIndex = static_cast<std::int32_t>(cursor.lightmap);
        const Lightmap& lightmap = set.lightmaps[cursor.lightmap];
        if (cursor.phase == Phase::kGroup) {
            progress.SetValue(lightmapIndex + 1);
            segments.push_back({Phase::kGroup, lightmapIndex, nullptr, 0, 1, cursor.vertexBase});
            ++units;
            cursor.material = 0;
            cursor.phase = Phase::kVertices;
            cursor.index = 0;
            continue;
        }
        if (cursor.material >= lightmap.materials.size()) {
            ++cursor.lightmap;
            cursor.phase = Phase::kGroup;
            continue;
        }
        const LightmapMaterial& material = lightmap.materials[cursor.material];
        const std::int64_t count =
            cursor.phase == Phase::kVertices ? VertexCount(material) : TriangleCount(material);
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
                cursor.phase = Phase::kVertices;
                ++units;
            }
            cursor.index = 0;
        }
    }
}

}  // namespace quarvel::objtext
