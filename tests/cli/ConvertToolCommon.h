#pragma once

// What both files of quarvel-convert's tests start from: the runner, the tag writer, and a tag
// of two lightmaps.

#include <filesystem>

#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"

namespace quarvel {

namespace testing {

// The small triangle's lightmap twice, the second material named with a letter beyond ASCII.
inline fixture::Tag TwoLightmapTag() {
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps.push_back(tag.lightmaps[0]);
    tag.lightmaps[1].materials[0].path = "shaders\\caf\xE9 wall";
    return tag;
}

}  // namespace testing

using fixture::WriteTag;
using testing::FileContents;
using testing::kMissingFileReason;
using testing::kMissingFolderReason;
using testing::RunConverter;
using testing::TempFolder;
using testing::TwoLightmapTag;
namespace fs = std::filesystem;

}  // namespace quarvel
