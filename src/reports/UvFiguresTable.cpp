#include "reports/UvFiguresTable.h"

#include <cinttypes>
#include <cstdio>

namespace quarvel {

std::string TsvField(std::string_view text) {
    std::string field;
    field.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                field += "\\\\";
                break;
            case '\t':
                field += "\\t";
                break;
            case '\n':
                field += "\\n";
                break;
            case '\r':
                field += "\\r";
                break;
            default:
                field += c;
        }
    }
    return field;
}

std::string UvStatsHeader(bool tagColumn) {
    return std::string(tagColumn ? "tag\t" : "") +
           "lightmap\tmaterials\tvertices\ttriangles\tcovered_texels\toverlap_texels\t"
           "overlap_percent\toverlapping_triangles\toutside_uv\tno_uv_triangles\tdegenerate\t"
           "charts\tutilization_percent\tbleed_texels\tbleeding_charts\tdensity_p5\t"
           "density_p50\tdensity_p95\tarea_overlap_triangles\n";
}

std::string UvStatsLine(const UvLayoutStats& stats, std::string_view tagField) {
    char line[768];
    std::snprintf(line, sizeof line,
                  "%" PRId32 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64
                  "\t%.2f\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64
                  "\t%.2f\t%" PRId64 "\t%" PRId64 "\t%.3f\t%.3f\t%.3f\t%" PRId64 "\n",
                  stats.lightmap, stats.materials, stats.vertices, stats.triangles,
                  stats.coveredTexels, stats.overlapTexels, stats.overlapPercent,
                  stats.overlappingTriangles, stats.outsideUv, stats.noUvTriangles,
                  stats.degenerate, stats.charts, stats.utilizationPercent, stats.bleedTexels,
                  stats.bleedingCharts, stats.densityP5, stats.densityP50, stats.densityP95,
                  stats.areaOverlapTriangles);
    std::string text(tagField.empty() ? "" : std::string(tagField) + "\t");
    return text + line;
}

std::string UvOverlapsHeader(bool tagColumn) {
    return std::string(tagColumn ? "tag\t" : "") +
           "lightmap\tmaterial_a\tmaterial_b\toverlap_texels\tbleed_texels\n";
}

std::string UvOverlapsLines(std::int32_t lightmap, const std::vector<UvMaterialPair>& pairs,
                            std::string_view tagField) {
    std::string lines;
    for (const UvMaterialPair& pair : pairs) {
        if (!tagField.empty()) lines += std::string(tagField) + "\t";
        lines += std::to_string(lightmap) + "\t" + TsvField(pair.nameA ? *pair.nameA : "") + "\t" +
                 TsvField(pair.nameB ? *pair.nameB : "") + "\t" +
                 std::to_string(pair.overlapTexels) + "\t" + std::to_string(pair.bleedTexels) +
                 "\n";
    }
    return lines;
}

}  // namespace quarvel
