#pragma once

#include <cstdint>

#include "export/ObjGroups.h"
#include "export/SetTotals.h"
#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel {

// The builder refuses a tag whose counts could make a text larger than this.
inline constexpr std::uint64_t kObjTextBudgetBytes = std::uint64_t{2} << 30;

// An upper bound of the text's size in bytes, from the counts (and the usemtl lines' names).
std::uint64_t ObjTextSizeBound(const LightmapSet& set, ObjGroups groups = ObjGroups::kLightmaps);

namespace objtext {

// Throws TagRefused when the set claims more vertices than 32-bit face indices can number, or
// when ObjTextSizeBound exceeds kObjTextBudgetBytes. `totals` are the set's own.
void CheckConvertible(const LightmapSet& set, const SetTotals& totals, ObjGroups groups);

// The most text the set can make, counting only the lines whose data lies in the file: what
// the builder reserves, so that the text never grows while it is built. At most
// ObjTextSizeBound.
std::uint64_t TextReservation(const TagImage& image, const LightmapSet& set, ObjGroups groups);

}  // namespace objtext
}  // namespace quarvel
