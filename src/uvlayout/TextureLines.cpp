#include "uvlayout/TextureLines.h"

#include <cmath>

namespace quarvel::uvlayout {
namespace {

// The vertices with a lightmap vertex record: the first min(lightmap vertex count, vertex
// count); the others get the fixed line.
std::int64_t RecordedVertices(const LightmapMaterial& material) {
    return std::clamp<std::int64_t>(material.lightmapVertexCount, 0, VertexCount(material));
}

// A texture line is written when both of its reads, u and v, succeed: the eight bytes from
// the record's u on.
void FindRecordLines(const TagImage& image, TextureRun& run) {
    const ReadableRun lines =
        ReadableRunOf(image, LightmapRecordOffset(*run.material, 0) + kUOffset, 8,
                      kLightmapVertexRecordBytes, RecordedVertices(*run.material));
    run.firstRecord = lines.first;
    run.recordLines = lines.readable;
}

}  // namespace

ReadableRun ReadableRunOf(const TagImage& image, double offset, std::size_t width,
                          std::int64_t stride, std::int64_t count) {
    ReadableRun run;
    if (count <= 0) return run;
    if (offset < 0) {
        // Whole numbers far below 2^53, so the division is exact where it matters.
        const double before = std::ceil(-offset / static_cast<double>(stride));
        run.first =
            before >= static_cast<double>(count) ? count : static_cast<std::int64_t>(before);
    }
    run.readable = ReadableRecords(image, offset + static_cast<double>(stride * run.first), width,
                                   static_cast<std::size_t>(stride), count - run.first);
    return run;
}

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
