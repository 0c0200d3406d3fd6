/*
 * Formats UV layout figures as tab-separated text, with a header function and a row function for
 * each of two tables. The caller must pair them: a header made with tagColumn needs rows given a
 * non-empty tagField, and the other header needs an empty one. Rows insert tagField as it is, so
 * it must already be escaped, as TsvField does.
 */
#include "reports/UvFiguresTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quarvel {

// Keeps a field on one line and in one column. Escaping the backslash too keeps the result
// reversible: a real tab becomes \t, while a backslash followed by the letter t becomes \\t.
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

namespace {

// A row is written field by field: printf's parsing of the whole format was most of the time of
// --stats on a tag of millions of (empty) pages.
void AppendWhole(std::string& line, std::int64_t value) {
    // The longest 64-bit value, -9223372036854775808, has 20 characters, and to_chars writes no
    // terminator, so the end pointer marks the length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
}

// Fixed decimals as printf rounds them; a zero, as most figures of an empty page are, at once.
void AppendFixed(std::string& line, double value, int decimals) {
    // Negative zero is left to snprintf, which keeps its sign. The shortcut knows only two and
    // three decimals; another count would need its own literal.
    if (value == 0 && !std::signbit(value)) {
        line += decimals == 2 ? "0.00" : "0.000";
        return;
    }
    // The largest double has 309 digits before the point, so sign, point, three decimals and
    // terminator fit easily.
    char digits[512];
    const int size = std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
    // A negative size reports a formatting error and then appends nothing.
    line.append(digits, static_cast<std::size_t>(std::max(size, 0)));
}

}  // namespace

std::string UvStatsLine(const UvLayoutStats& stats, std::string_view tagField) {
    std::string line;
    line.reserve(tagField.size() + 96);
    if (!tagField.empty()) {
        line += tagField;
        line += '\t';
    }
    const auto whole = [&line](std::int64_t value) {
        AppendWhole(line, value);
        line += '\t';
    };
    const auto fixed = [&line](double value, int decimals, char after) {
        AppendFixed(line, value, decimals);
        line += after;
    };
    // The order of these calls must match the column names in UvStatsHeader, since nothing else
    // ties a value to its name.
    whole(stats.lightmap);
    whole(stats.materials);
    whole(stats.vertices);
    whole(stats.triangles);
    whole(stats.coveredTexels);
    whole(stats.overlapTexels);
    fixed(stats.overlapPercent, 2, '\t');
    whole(stats.overlappingTriangles);
    whole(stats.outsideUv);
    whole(stats.noUvTriangles);
    whole(stats.degenerate);
    whole(stats.charts);
    fixed(stats.utilizationPercent, 2, '\t');
    whole(stats.bleedTexels);
    whole(stats.bleedingCharts);
    fixed(stats.densityP5, 3, '\t');
    fixed(stats.densityP50, 3, '\t');
    fixed(stats.densityP95, 3, '\t');
    // The last column is written directly because the lambda would leave a tab before the line's
    // end.
    AppendWhole(line, stats.areaOverlapTriangles);
    line += '\n';
    return line;
}

std::string UvOverlapsHeader(bool tagColumn) {
    return std::string(tagColumn ? "tag\t" : "") +
           "lightmap\tmaterial_a\tmaterial_b\toverlap_texels\tbleed_texels\n";
}

// Gives one line per pair, and an empty string for no pairs. A null name becomes an empty field,
// so the later columns keep their places.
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
