#include "uvlayout/TextureLines.h"

#include <cmath>

namespace quarvel::uvlayout {
namespace {

// The vertices with a lightmap vertex record: the first min(lightmap vertex count, vertex
// count); the others get the fixed line.
std::int64_t RecordedVertices(const LightmapMaterial& material) {
    return std::clamp<std::int64_t>(material.lightmapVertexCount, 0, VertexCount(material));
}

// A texture line is written when both of its reads succeed: ReadFloatLE(o) needs o >= 0 and
// o + 4 within the image's bytes. The offsets grow with the vertex, so the written lines of a
// material's records are one run [first, first + count).
void FindRecordLines(const TagImage& image, TextureRun& run) {
    const std::int64_t recorded = RecordedVertices(*run.material);
    if (recorded == 0) return;
    const double uOfFirst = LightmapRecordOffset(*run.material, 0) + kUOffset;
    const auto stride = static_cast<double>(kLightmapVertexRecordBytes);
    // Every value is a whole number far below 2^53, so the arithmetic is exact.
    const double first = std::max(0.0, std::ceil(-uOfFirst / stride));
    const double lastByte = static_cast<double>(image.bytes.size());
    const double end = std::floor((lastByte - 8 - uOfFirst) / stride) + 1;
    const double clampedEnd = std::min(end, static_cast<double>(recorded));
    if (clampedEnd <= first) return;
    run.firstRecord = static_cast<std::int64_t>(first);
    run.recordLines = static_cast<std::int64_t>(clampedEnd) - run.firstRecord;
}

}  // namespace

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
            FindRecordLines(image, run);
            run.fixedLines = VertexCount(material) - RecordedVertices(material);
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
