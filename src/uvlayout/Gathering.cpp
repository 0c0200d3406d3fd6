#include "uvlayout/Gathering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "errors/Errors.h"
#include "platform/ForEachIndex.h"
#include "readers/Readers.h"
#include "uvlayout/Exact.h"
#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {
namespace {

// One material's own lines, read once for its faces.
struct OwnLines {
    MaterialLines lines;
    std::vector<TexCoord> textures;
    std::vector<Position> positions;
};

void ReadOwnLines(const TagImage& image, OwnLines& own) {
    own.textures.resize(static_cast<std::size_t>(own.lines.textures.count));
    for (std::size_t k = 0; k < own.textures.size(); ++k) {
        own.textures[k] = RecordLine(image, own.lines, static_cast<std::int64_t>(k));
    }
    own.positions.resize(static_cast<std::size_t>(own.lines.positions.count));
    for (std::size_t k = 0; k < own.positions.size(); ++k) {
        own.positions[k] = PositionLine(image, own.lines, static_cast<std::int64_t>(k));
    }
}

struct Corner {
    std::optional<FoundTexture> texture;
    std::optional<Position> position;
};

Corner CornerOf(const TagImage& image, const FileLines& file, const OwnLines& own,
                std::int64_t index) {
    const std::int64_t line = own.lines.vertexBase + index;
    Corner corner;
    const std::int64_t texture = line - own.lines.textureStart;
    if (texture >= 0 && texture < own.lines.textures.count) {
        corner.texture = FoundTexture{own.textures[static_cast<std::size_t>(texture)], true};
    } else {
        corner.texture = TextureLineAt(image, file, line);
    }
    const std::int64_t position = line - own.lines.positionStart;
    if (position >= 0 && position < own.lines.positions.count) {
        corner.position = own.positions[static_cast<std::size_t>(position)];
    } else {
        corner.position = PositionLineAt(image, file, line);
    }
    return corner;
}

double Area3d(const Position& a, const Position& b, const Position& c) {
    const double e[2][3] = {{double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]},
                            {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]}};
    const double x = e[0][1] * e[1][2] - e[0][2] * e[1][1];
    const double y = e[0][2] * e[1][0] - e[0][0] * e[1][2];
    const double z = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

double UvArea(const std::array<TexCoord, 3>& c) {
    return 0.5 * std::abs((double(c[1].u) - c[0].u) * (double(c[2].w) - c[0].w) -
                          (double(c[1].w) - c[0].w) * (double(c[2].u) - c[0].u));
}

// A face line with corners in the order of record offsets 4, 2, 0, as the OBJ writes them.
// `area` receives its 3D area where every corner has a position, 0 otherwise.
PageTriangle FaceOf(const TagImage& image, const FileLines& file, const OwnLines& own,
                    std::array<std::int64_t, 3> indices, double& area) {
    PageTriangle triangle;
    triangle.material = static_cast<std::uint32_t>(own.lines.material->globalIndex);
    std::array<Position, 3> positions{};
    bool positioned = true;
    for (std::size_t k = 0; k < 3; ++k) {
        const Corner corner = CornerOf(image, file, own, indices[k]);
        if (corner.texture) {
            triangle.corners[k] = corner.texture->coord;
            triangle.noUv = triangle.noUv || !corner.texture->fromRecord;
        } else {
            triangle.hasLines = false;
        }
        if (corner.position) {
            positions[k] = *corner.position;
        } else {
            positioned = false;
        }
    }
    triangle.noUv = triangle.noUv || !triangle.hasLines;
    area = 0;
    if (positioned && triangle.hasLines) {
        const double a = Area3d(positions[0], positions[1], positions[2]);
        const double uv = UvArea(triangle.corners);
        if (a > 0 && uv > 0 && std::isfinite(a) && std::isfinite(uv)) {
            area = a;
            triangle.unitDensity = static_cast<float>(std::sqrt(uv / a));
        }
    }
    return triangle;
}

// ---------------------------------------------------------------------------------------------
// Charts: triangles joined by an edge whose two texture coordinates are equal.

std::uint32_t Find(std::vector<std::uint32_t>& parent, std::uint32_t t) {
    while (parent[t] != t) {
        parent[t] = parent[parent[t]];
        t = parent[t];
    }
    return t;
}

// A coordinate's value as a key: -0 as 0, and none for NaN, which equals nothing.
std::optional<std::uint32_t> Bits(float value) {
    if (std::isnan(value)) return std::nullopt;
    if (value == 0.0f) value = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::optional<std::uint64_t> PointKey(const TexCoord& c) {
    const auto u = Bits(c.u);
    const auto w = Bits(c.w);
    if (!u || !w) return std::nullopt;
    return (std::uint64_t{*u} << 32) | *w;
}

struct EdgeKey {
    std::uint64_t low, high;
    bool operator==(const EdgeKey&) const = default;
};
struct EdgeHash {
    std::size_t operator()(const EdgeKey& key) const {
        const std::uint64_t mixed =
            key.low * 0x9E3779B97F4A7C15ull ^ (key.high + 0x632BE59BD9B4E019ull);
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

// Numbers the charts in the order of their first triangle; returns how many there are.
std::int64_t AssignCharts(std::vector<PageTriangle>& triangles) {
    const auto count = static_cast<std::uint32_t>(triangles.size());
    std::vector<std::uint32_t> parent(count);
    for (std::uint32_t t = 0; t < count; ++t) parent[t] = t;
    std::unordered_map<EdgeKey, std::uint32_t, EdgeHash> firstWithEdge;
    firstWithEdge.reserve(triangles.size() * 3);
    for (std::uint32_t t = 0; t < count; ++t) {
        const PageTriangle& triangle = triangles[t];
        if (!triangle.hasLines) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto a = PointKey(triangle.corners[k]);
            const auto b = PointKey(triangle.corners[(k + 1) % 3]);
            if (!a || !b) continue;
            const auto [it, added] =
                firstWithEdge.try_emplace(EdgeKey{std::min(*a, *b), std::max(*a, *b)}, t);
            if (!added) parent[Find(parent, t)] = Find(parent, it->second);
        }
    }
    std::vector<std::uint32_t> number(count, kNoChart);
    std::uint32_t charts = 0;
    for (std::uint32_t t = 0; t < count; ++t) {
        if (!triangles[t].hasLines) continue;
        const std::uint32_t root = Find(parent, t);
        if (number[root] == kNoChart) number[root] = charts++;
        triangles[t].chart = number[root];
    }
    return charts;
}

// ---------------------------------------------------------------------------------------------

// The smallest density whose triangles, with all below it, hold `share` of the 3D area.
struct Weighted {
    float density;
    double area;
};
void SetPercentiles(std::vector<Weighted>& weighted, UvLayoutStats& figures) {
    if (weighted.empty()) return;
    std::sort(weighted.begin(), weighted.end(),
              [](const Weighted& a, const Weighted& b) { return a.density < b.density; });
    double total = 0;
    for (const Weighted& w : weighted) total += w.area;
    const auto at = [&](double share) {
        double sum = 0;
        for (const Weighted& w : weighted) {
            sum += w.area;
            if (sum >= share * total) return double(w.density);
        }
        return double(weighted.back().density);
    };
    figures.densityP5 = at(0.05);
    figures.densityP50 = at(0.50);
    figures.densityP95 = at(0.95);
}

}  // namespace

GatheredPage GatherPage(const TagImage& image, const FileLines& file, const Lightmap& lightmap,
                        std::int32_t index, const PageStart& start) {
    GatheredPage page;
    UvLayoutStats& figures = page.figures;
    figures.lightmap = index;
    figures.materials = static_cast<std::int64_t>(lightmap.materials.size());
    // A page without materials has every figure 0; a tag may claim millions of them.
    if (lightmap.materials.empty()) return page;
    std::size_t faces = 0;
    for (const LightmapMaterial& material : lightmap.materials) {
        faces += static_cast<std::size_t>(RecordsOf(image, material).liveTriangles.count);
    }
    page.triangles.reserve(faces);

    std::vector<Weighted> weighted;
    PageStart at = start;
    OwnLines own;
    bool zeros = false;  // a face line of three corners 0, standing for those past the end
    PageTriangle zeroFace;
    for (const LightmapMaterial& material : lightmap.materials) {
        const MaterialRecords records = RecordsOf(image, material);
        own.lines = LinesOf(records, material, at.vertexBase, at.textures, at.positions);
        ReadOwnLines(image, own);
        figures.vertices += records.positions.count;
        for (const TexCoord& coord : own.textures) {
            if (Outside(coord.u) || Outside(coord.w)) ++figures.outsideUv;
        }
        double area = 0;
        for (std::int64_t j = records.liveTriangles.first; j < records.liveTriangles.End(); ++j) {
            const double t = TriangleRecordOffset(material, j);
            page.triangles.push_back(FaceOf(
                image, file, own,
                {ReadUInt16BE(image, t + 4), ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)},
                area));
            if (area > 0) weighted.push_back({page.triangles.back().unitDensity, area});
        }
        if (records.zeroTriangles > 0) {
            const PageTriangle face = FaceOf(image, file, own, {0, 0, 0}, area);
            figures.triangles += records.zeroTriangles;
            if (face.hasLines) figures.degenerate += records.zeroTriangles;
            if (face.noUv) figures.noUvTriangles += records.zeroTriangles;
            if (face.hasLines && !zeros) {
                zeros = true;
                zeroFace = face;
            }
        }
        at.vertexBase += records.vertices;
        at.textures += own.lines.TextureLines();
        at.positions += records.positions.count;
    }
    for (const PageTriangle& triangle : page.triangles) {
        ++figures.triangles;
        if (triangle.noUv) ++figures.noUvTriangles;
        if (triangle.hasLines && ZeroUvArea(triangle.corners)) ++figures.degenerate;
    }
    // The face lines past the end are one triangle for the charts: they are all alike.
    if (zeros) page.triangles.push_back(zeroFace);
    figures.charts = AssignCharts(page.triangles);
    if (zeros) page.triangles.pop_back();
    SetPercentiles(weighted, figures);
    return page;
}

PageStart NextPageStart(const TagImage& image, const Lightmap& lightmap, PageStart start) {
    for (const LightmapMaterial& material : lightmap.materials) {
        if (VertexCount(material) == 0) continue;
        const MaterialRecords records = RecordsOf(image, material);
        start.vertexBase += records.vertices;
        start.textures += records.textures.count + records.vertices - records.recorded;
        start.positions += records.positions.count;
    }
    return start;
}

std::int64_t PageFaceLines(const TagImage& image, const Lightmap& lightmap) {
    std::int64_t faces = 0;
    for (const LightmapMaterial& material : lightmap.materials) {
        faces += RecordsOf(image, material).liveTriangles.count;
    }
    return faces;
}

GatheredTag Gather(const TagImage& image, const LightmapSet& set, int threads) {
    GatheredTag tag;
    tag.image = &image;
    tag.set = &set;
    const FileLines file = FileLinesOf(image, set);
    std::vector<PageStart> starts;
    starts.reserve(set.lightmaps.size());
    PageStart at;
    for (const Lightmap& lightmap : set.lightmaps) {
        starts.push_back(at);
        at = NextPageStart(image, lightmap, at);
    }
    tag.pages.resize(set.lightmaps.size());
    ForEachIndex(tag.pages.size(), threads, [&](std::size_t n) {
        tag.pages[n] =
            GatherPage(image, file, set.lightmaps[n], static_cast<std::int32_t>(n), starts[n]);
    });
    return tag;
}

}  // namespace quarvel::uvlayout
