#include "export/MaterialReach.h"

#include <algorithm>

namespace quarvel::objtext {
namespace {

RecordRun Common(const RecordRun& a, const RecordRun& b) {
    const std::int64_t first = std::max(a.first, b.first);
    return {first, std::max<std::int64_t>(0, std::min(a.End(), b.End()) - first)};
}

}  // namespace

MaterialReach ReachOf(const TagImage& image, const LightmapMaterial& material) {
    MaterialReach reach;
    reach.records = RecordsOf(image, material);
    const MaterialRecords& r = reach.records;
    // A vertex's texture line is built when its record's can be read or it has no record.
    // Where the readable records run on to the last recorded vertex, the vertices after it
    // join them; otherwise the run stops at the readable records' end.
    RecordRun textureLines = r.textures;
    if (r.recorded == 0) {
        textureLines = {0, r.vertices};
    } else if (r.textures.count > 0 && r.textures.End() == r.recorded) {
        textureLines.count = r.vertices - r.textures.first;
    }
    reach.wholeVertices = Common(Common(r.positions, r.normals), textureLines);
    return reach;
}

}  // namespace quarvel::objtext
