#pragma once

#include <cstdint>
#include <string>

#include "export/ObjGroups.h"
#include "export/ObjTextBudget.h"
#include "export/ProgressSink.h"
#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel {

struct ObjText {
    std::string text;
    // Lines left out because one of their reads lay past the end of the tag's data.
    std::int64_t linesLeftOut = 0;
};

// The complete OBJ text of every lightmap of the set: a group line per lightmap, per vertex a
// position (x 100), normal and texture line, then the material's faces, "\r\n" line ends.
// `threads` above 1 lets a large set be formatted on up to that many worker threads (see
// ObjTextWorkers.h); the text is the same. ObjGroups::kMaterials puts each material's usemtl
// line before its lines; without it the text has none.
// Throws TagRefused when ObjTextSizeBound exceeds kObjTextBudgetBytes or the vertex base would
// leave the 32-bit range, std::bad_alloc when memory runs out anyway.
ObjText BuildObjText(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                     int threads = 1, ObjGroups groups = ObjGroups::kLightmaps);

// "12 lines left out: the tag's data ends at byte 40960", or empty when none was left out.
std::string LinesLeftOutText(const ObjText& obj, const TagImage& image);

}  // namespace quarvel
