#pragma once

// The texture lines of the OBJ. A face corner names a texture line by its number in the whole
// file, so a line left out because the tag ends early shifts every later line; the check
// follows the numbers exactly as a reader of the OBJ does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "loader/MaterialRecords.h"
#include "loader/MaterialTable.h"
#include "readers/Readers.h"
#include "readers/TagImage.h"

namespace quarvel::uvlayout {

struct TextureRun {
    const LightmapMaterial* material = nullptr;
    std::int64_t vertexBase = 0;   // vertices of the materials before this one
    std::int64_t lineStart = 0;    // texture lines of the file before this material's
    std::int64_t firstRecord = 0;  // the vertex of the first line read from a record
    std::int64_t recordLines = 0;  // lines read from lightmap vertex records
    std::int64_t fixedLines = 0;   // "vt 0 0" lines of the vertices without a record
    std::int64_t Lines() const { return recordLines + fixedLines; }
};

struct TexCoord {
    float u = 0;
    float w = 0;  // 1 - v, rounded to binary32 as the OBJ writes it
    bool fromRecord = false;
};

// One run per material of the set, in the order of the file, with the texture lines it gets.
std::vector<TextureRun> TextureRuns(const TagImage& image, const LightmapSet& set);

// The run's texture line `line` (from 0) of those read from records; line < run.recordLines.
// Inline: it is read once per vertex.
inline TexCoord RecordLine(const TagImage& image, const TextureRun& run, std::int64_t line) {
    const double q = LightmapRecordOffset(*run.material, run.firstRecord + line) + kUOffset;
    const float v = ReadFloatLE(image, q + 4);
    return {ReadFloatLE(image, q), 1.0f - v, true};
}

// The texture line with this number (from 0) in the whole file, or none when the file has
// no such line. runs[hint] is looked at first.
std::optional<TexCoord> TextureLine(const TagImage& image, const std::vector<TextureRun>& runs,
                                    std::size_t hint, std::int64_t line);

// Whether a coordinate lies outside [0, 1]; NaN does.
inline bool Outside(float value) {
    return !(value >= 0.0f && value <= 1.0f);
}

}  // namespace quarvel::uvlayout
