#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {

std::vector<TextureRun> TextureRuns(const TagImage& image, const LightmapSet& set) {
    std::vector<TextureRun> runs;
    std::int64_t vertexBase = 0;
    std::int64_t lines = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            TextureRun run;
            run.material = &material;
            run.vertexBase = vertexBase;
            run.lineStart = lines;
            const MaterialRecords records = RecordsOf(image, material);
            run.firstRecord = records.textures.first;
            run.recordLines = records.textures.count;
            run.fixedLines = records.vertices - records.recorded;
            runs.push_back(run);
            vertexBase += VertexCount(material);
            lines += run.Lines();
        }
    }
    return runs;
}

std::optional<TexCoord> TextureLine(const TagImage& image, const std::vector<TextureRun>& runs,
                                    std::size_t hint, std::int64_t line) {
    std::size_t index = hint;
    if (line < runs[index].lineStart || line >= runs[index].lineStart + runs[index].Lines()) {
        const auto after = std::upper_bound(
            runs.begin(), runs.end(), line,
            [](std::int64_t value, const TextureRun& run) { return value < run.lineStart; });
        if (after == runs.begin()) return std::nullopt;
        index = static_cast<std::size_t>(after - runs.begin()) - 1;
        if (line >= runs[index].lineStart + runs[index].Lines()) return std::nullopt;
    }
    const TextureRun& run = runs[index];
    const std::int64_t within = line - run.lineStart;
    if (within < run.recordLines) return RecordLine(image, run, within);
    return TexCoord{};
}

}  // namespace quarvel::uvlayout
