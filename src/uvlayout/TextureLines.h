#pragma once

// The vertex and texture lines of the OBJ. A face corner names a line by its number in the
// whole file, so a line left out because the tag ends early shifts every later line; the check
// follows the numbers exactly as a reader of the OBJ does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "loader/MaterialRecords.h"
#include "loader/MaterialTable.h"
#include "readers/Readers.h"
#include "readers/TagImage.h"

namespace quarvel::uvlayout {

// The lines one material gives the file, in the order the OBJ writes them.
struct MaterialLines {
    const LightmapMaterial* material = nullptr;
    std::int64_t vertexBase = 0;     // vertices of the materials before this one
    std::int64_t textureStart = 0;   // texture lines of the file before this material's
    std::int64_t positionStart = 0;  // position lines of the file before this material's
    RecordRun textures;              // the vertices whose texture line is read from a record
    std::int64_t fixedLines = 0;     // "vt 0 0" lines of the vertices without a record
    RecordRun positions;             // the vertices whose position line is written
    std::int64_t TextureLines() const { return textures.count + fixedLines; }
};

MaterialLines LinesOf(const MaterialRecords& records, const LightmapMaterial& material,
                      std::int64_t vertexBase, std::int64_t textureStart,
                      std::int64_t positionStart);

struct TexCoord {
    float u = 0;
    float w = 0;  // 1 - v, rounded to binary32 as the OBJ writes it
};
using Position = std::array<float, 3>;

// The material's texture line `line` (from 0) of those read from records; line < count.
// Inline: it is read once per vertex.
inline TexCoord RecordLine(const TagImage& image, const MaterialLines& lines, std::int64_t line) {
    const double q = LightmapRecordOffset(*lines.material, lines.textures.first + line) + kUOffset;
    return {ReadFloatLE(image, q), 1.0f - ReadFloatLE(image, q + 4)};
}

inline Position PositionLine(const TagImage& image, const MaterialLines& lines, std::int64_t line) {
    const double p = VertexRecordOffset(*lines.material, lines.positions.first + line);
    return {ReadFloatLE(image, p), ReadFloatLE(image, p + 4), ReadFloatLE(image, p + 8)};
}

// Every material of the set that gives the file a line, in the order of the file; the ones
// that give none need no entry, as no face corner can name one of their lines.
struct FileLines {
    std::vector<MaterialLines> materials;
};
FileLines FileLinesOf(const TagImage& image, const LightmapSet& set);

// A texture line found by its number in the whole file.
struct FoundTexture {
    TexCoord coord;
    bool fromRecord = false;  // false: a "vt 0 0" of a vertex without a record
};
std::optional<FoundTexture> TextureLineAt(const TagImage& image, const FileLines& file,
                                          std::int64_t line);
std::optional<Position> PositionLineAt(const TagImage& image, const FileLines& file,
                                       std::int64_t line);

// Whether a coordinate lies outside [0, 1]; NaN does.
inline bool Outside(float value) {
    return !(value >= 0.0f && value <= 1.0f);
}

}  // namespace quarvel::uvlayout
