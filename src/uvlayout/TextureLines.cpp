/*
 * Numbers the texture and position lines a set's materials give the OBJ, and finds a line again by
 * its number. One pass over the materials keeps running sums, so each entry knows where its lines
 * start; the lookups then bisect those starts and read the value from the tag image on demand.
 * Entries point into the LightmapSet, which must outlive the FileLines, and a lookup needs the
 * same image the table was built from.
 */
#include "uvlayout/TextureLines.h"

#include <algorithm>

namespace quarvel::uvlayout {

MaterialLines LinesOf(const MaterialRecords& records, const LightmapMaterial& material,
                      std::int64_t vertexBase, std::int64_t textureStart,
                      std::int64_t positionStart) {
    MaterialLines lines;
    lines.material = &material;
    lines.vertexBase = vertexBase;
    lines.textureStart = textureStart;
    lines.positionStart = positionStart;
    lines.textures = records.textures;
    // Vertices past the recorded ones still get a "vt 0 0" line: 10 vertices with 7 recorded give
    // 3 fixed lines.
    lines.fixedLines = records.vertices - records.recorded;
    lines.positions = records.positions;
    return lines;
}

FileLines FileLinesOf(const TagImage& image, const LightmapSet& set) {
    FileLines file;
    std::int64_t vertexBase = 0;
    std::int64_t textures = 0;
    std::int64_t positions = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            if (VertexCount(material) == 0) continue;
            const MaterialLines lines =
                LinesOf(RecordsOf(image, material), material, vertexBase, textures, positions);
            // Vertices and positions are summed apart because they can differ: after a material of
            // 10 vertices with 8 positions, the next has vertexBase 10 but positionStart 8.
            vertexBase += VertexCount(material);
            textures += lines.TextureLines();
            positions += lines.positions.count;
            if (lines.TextureLines() > 0 || lines.positions.count > 0) {
                file.materials.push_back(lines);
            }
        }
    }
    return file;
}

namespace {

// The material whose lines of one kind hold `line`, found by where its lines start.
template <typename Start, typename Count>
const MaterialLines* Holder(const FileLines& file, std::int64_t line, Start start, Count count) {
    const auto after = std::upper_bound(
        file.materials.begin(), file.materials.end(), line,
        [&](std::int64_t value, const MaterialLines& m) { return value < start(m); });
    // Materials with none of these lines start where the next one does: the last with this
    // start is the one that may hold it.
    if (after == file.materials.begin()) return nullptr;
    const MaterialLines& holder = *(after - 1);
    return line < start(holder) + count(holder) ? &holder : nullptr;
}

}  // namespace

std::optional<FoundTexture> TextureLineAt(const TagImage& image, const FileLines& file,
                                          std::int64_t line) {
    const MaterialLines* holder = Holder(
        file, line, [](const MaterialLines& m) { return m.textureStart; },
        [](const MaterialLines& m) { return m.TextureLines(); });
    if (holder == nullptr) return std::nullopt;
    // A material's record lines come first and its fixed ones after them, so the offset alone
    // tells which kind this is.
    const std::int64_t within = line - holder->textureStart;
    if (within < holder->textures.count)
        return FoundTexture{RecordLine(image, *holder, within), true};
    return FoundTexture{};
}

std::optional<Position> PositionLineAt(const TagImage& image, const FileLines& file,
                                       std::int64_t line) {
    const MaterialLines* holder = Holder(
        file, line, [](const MaterialLines& m) { return m.positionStart; },
        [](const MaterialLines& m) { return m.positions.count; });
    if (holder == nullptr) return std::nullopt;
    return PositionLine(image, *holder, line - holder->positionStart);
}

}  // namespace quarvel::uvlayout
