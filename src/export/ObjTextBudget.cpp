/*
 * Limits the size of the text before it is built. ObjTextSizeBound goes by the claimed counts
 * alone and CheckConvertible refuses by it, while TextReservation looks at the image too and
 * counts only lines that can appear, so a cut-off tag does not reserve room for all it claims.
 */
#include "export/ObjTextBudget.h"

#include <limits>
#include <string>

#include "errors/Errors.h"
#include "export/LineWriters.h"
#include "loader/MaterialRecords.h"

namespace quarvel {
namespace objtext {
namespace {

// The most text a material can add, counting only the lines whose data lies in the file.
std::uint64_t MaterialTextBound(const MaterialRecords& records, std::uint64_t vertexBase) {
    const auto count = [](std::int64_t n) { return static_cast<std::uint64_t>(n); };
    // Fixed texture lines need no data, so they count for every vertex without a record. A face
    // corner is at most vertexBase + 1 + 65535, which sets the digits per corner: a base of 34463
    // gives 99999 and five digits, 34464 gives 100000 and six.
    return count(records.positions.count) * kMaxPositionLine +
           count(records.normals.count) * kMaxNormalLine +
           count(records.textures.count) * kMaxTextureLine +
           count(records.vertices - records.recorded) * kFixedTextureLine.size() +
           count(records.triangles) * FaceLineLength(DigitCount(vertexBase + 65536));
}

}  // namespace

std::uint64_t TextReservation(const TagImage& image, const LightmapSet& set, ObjGroups groups) {
    std::uint64_t bytes = MaterialLinesLength(set, groups);
    std::uint64_t vertexBase = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        bytes += kMaxGroupLine;
        for (const LightmapMaterial& material : lightmap.materials) {
            bytes += MaterialTextBound(RecordsOf(image, material), vertexBase);
            // Advances by the claimed count, not the readable one, so vertices whose lines are
            // left out still use up numbers.
            vertexBase += static_cast<std::uint64_t>(VertexCount(material));
        }
    }
    return bytes;
}

void CheckConvertible(const LightmapSet& set, const SetTotals& totals, ObjGroups groups) {
    constexpr auto kMaxVertexBase =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // Exactly 2147483647 vertices still pass. Even with that as the base, the highest corner is
    // 2147549183, which fits 32 unsigned bits.
    if (totals.vertices > kMaxVertexBase) {
        throw TagRefused("the tag's materials claim " +
                         Counted(totals.vertices, "vertex", "vertices") +
                         " in all, more than the " + std::to_string(kMaxVertexBase) +
                         " that OBJ face indices can number");
    }
    const std::uint64_t bound = ObjTextSizeBound(set, groups);
    if (bound > kObjTextBudgetBytes) {
        throw TagRefused("the tag claims " + Counted(totals.vertices, "vertex", "vertices") +
                         " and " + Counted(totals.triangles, "triangle", "triangles") + " in " +
                         Counted(set.lightmaps.size(), "lightmap", "lightmaps") +
                         ", which could make " + std::to_string(bound) +
                         " bytes of OBJ text, more than the converter's budget of " +
                         std::to_string(kObjTextBudgetBytes >> 20) + " MiB");
    }
}

}  // namespace objtext

std::uint64_t ObjTextSizeBound(const LightmapSet& set, ObjGroups groups) {
    const objtext::SetTotals totals = objtext::TotalsOf(set);
    return objtext::MaterialLinesLength(set, groups) +
           set.lightmaps.size() * objtext::kMaxGroupLine +
           totals.vertices * objtext::kMaxVertexLines + totals.triangles * objtext::kMaxFaceLine;
}

}  // namespace quarvel
