#include "scene/LevelMesh.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "loader/MaterialRecords.h"
#include "readers/Readers.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/TextureLines.h"
#include "uvlayout/TriangleVerdicts.h"

namespace quarvel {
namespace {

using uvlayout::Position;

std::array<float, 3> UnitNormal(const std::array<Position, 3>& p) {
    const double e[2][3] = {
        {double(p[1][0]) - p[0][0], double(p[1][1]) - p[0][1], double(p[1][2]) - p[0][2]},
        {double(p[2][0]) - p[0][0], double(p[2][1]) - p[0][1], double(p[2][2]) - p[0][2]}};
    const double n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1],
                         e[0][2] * e[1][0] - e[0][0] * e[1][2],
                         e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
    return {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

}  // namespace

LevelMesh BuildLevelMesh(const UvLayoutSource& source) {
    const uvlayout::GatheredTag& gathered = source.Gathered();
    const TagImage& image = *gathered.image;
    const LightmapSet& set = *gathered.set;
    const uvlayout::FileLines file = uvlayout::FileLinesOf(image, set);

    std::size_t triangles = 0;
    for (const uvlayout::GatheredPage& page : gathered.pages) triangles += page.triangles.size();
    LevelMesh mesh;
    mesh.positions.reserve(triangles * 9);
    mesh.normals.reserve(triangles * 9);
    mesh.uvs.reserve(triangles * 6);
    mesh.materials.reserve(triangles * 3);
    mesh.charts.reserve(triangles * 3);
    mesh.pageFirst.reserve(set.lightmaps.size() + 1);
    mesh.pageChartBase.reserve(set.lightmaps.size());

    std::int64_t vertexBase = 0;
    std::uint32_t chartBase = 0;
    for (std::size_t p = 0; p < set.lightmaps.size(); ++p) {
        const std::vector<uvlayout::PageTriangle>& faces = gathered.pages[p].triangles;
        // Charts as the UV window's check finds them, at its page size.
        const UvTriangleCharts pageCharts =
            faces.empty() ? UvTriangleCharts{}
                          : UvChartsOfPage(source, static_cast<std::int32_t>(p), kDefaultUvSize);
        mesh.pageFirst.push_back(static_cast<std::uint32_t>(mesh.TriangleCount()));
        mesh.pageChartBase.push_back(chartBase);
        std::size_t face = 0;
        for (const LightmapMaterial& material : set.lightmaps[p].materials) {
            const MaterialRecords records = RecordsOf(image, material);
            for (std::int64_t j = records.liveTriangles.first;
                 j < records.liveTriangles.End() && face < faces.size(); ++j, ++face) {
                const double t = TriangleRecordOffset(material, j);
                const std::int64_t corner[3] = {ReadUInt16BE(image, t + 4),
                                                ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)};
                std::array<std::optional<Position>, 3> found;
                std::optional<Position> first;
                for (std::size_t k = 0; k < 3; ++k) {
                    found[k] = uvlayout::PositionLineAt(image, file, vertexBase + corner[k]);
                    if (!first && found[k]) first = found[k];
                }
                std::array<Position, 3> p3{};
                for (std::size_t k = 0; k < 3; ++k) {
                    p3[k] = found[k] ? *found[k] : first.value_or(Position{0, 0, 0});
                }
                const std::array<float, 3> normal = UnitNormal(p3);
                const uvlayout::PageTriangle& gatheredFace = faces[face];
                const std::int64_t pageChart = pageCharts.charts[face];
                const std::uint32_t chart =
                    pageChart < 0 ? kNoChartKey : chartBase + static_cast<std::uint32_t>(pageChart);
                for (std::size_t k = 0; k < 3; ++k) {
                    for (std::size_t a = 0; a < 3; ++a) {
                        mesh.positions.push_back(p3[k][a] * 100.0f);
                        mesh.normals.push_back(normal[a]);
                    }
                    Include(mesh.bounds, mesh.positions.data() + mesh.positions.size() - 3);
                    mesh.uvs.push_back(gatheredFace.corners[k].u);
                    mesh.uvs.push_back(gatheredFace.corners[k].w);
                    mesh.materials.push_back(gatheredFace.material);
                    mesh.charts.push_back(chart);
                }
            }
            vertexBase += records.vertices;
        }
        chartBase += static_cast<std::uint32_t>(pageCharts.count);
    }
    mesh.pageFirst.push_back(static_cast<std::uint32_t>(mesh.TriangleCount()));
    return mesh;
}

void Include(Bounds& bounds, const float* xyz) {
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return;
    for (std::size_t k = 0; k < 3; ++k) {
        bounds.low[k] = bounds.empty ? xyz[k] : std::min<double>(bounds.low[k], xyz[k]);
        bounds.high[k] = bounds.empty ? xyz[k] : std::max<double>(bounds.high[k], xyz[k]);
    }
    bounds.empty = false;
}

std::int32_t PageOfTriangle(const LevelMesh& mesh, std::size_t triangle) {
    const auto after = std::upper_bound(mesh.pageFirst.begin(), mesh.pageFirst.end() - 1,
                                        static_cast<std::uint32_t>(triangle));
    return static_cast<std::int32_t>(after - mesh.pageFirst.begin()) - 1;
}

}  // namespace quarvel
