/*
 * Walks the materials of every lightmap and adds up their claimed counts, whether or not the
 * records can be read; an empty set gives zeros.
 */
#include "export/SetTotals.h"

namespace quarvel::objtext {

SetTotals TotalsOf(const LightmapSet& set) {
    SetTotals totals;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            totals.vertices += static_cast<std::uint64_t>(VertexCount(material));
            totals.triangles += static_cast<std::uint64_t>(TriangleCount(material));
        }
    }
    return totals;
}

}  // namespace quarvel::objtext
