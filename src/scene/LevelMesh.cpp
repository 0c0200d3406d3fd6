/*
 * Flattens a UV layout into parallel per-corner arrays in one pass: BuildLevelMesh gets the faces
 * one at a time and gives each a flat normal, a level-wide chart key and a place in the bounding
 * box. The length of pageFirst tells how many pages are open so far, so faces have to come in
 * rising page order. PageOfTriangle searches that same list to lead from a triangle back to its
 * page.
 */
#include "scene/LevelMesh.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "uvlayout/TriangleVerdicts.h"

namespace quarvel {
namespace {

using Position = std::array<float, 3>;

// Crosses the two edges from corner 0, widened to double before subtracting: (0,0,0), (1,0,0),
// (0,1,0) give (0,0,1).
std::array<float, 3> UnitNormal(const std::array<Position, 3>& p) {
    const double e[2][3] = {
        {double(p[1][0]) - p[0][0], double(p[1][1]) - p[0][1], double(p[1][2]) - p[0][2]},
        {double(p[2][0]) - p[0][0], double(p[2][1]) - p[0][1], double(p[2][2]) - p[0][2]}};
    const double n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1],
                         e[0][2] * e[1][0] - e[0][0] * e[1][2],
                         e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The negated test catches NaN as well as zero area; such triangles get +Z instead of a
    // division by zero.
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
    return {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

}  // namespace

LevelMesh BuildLevelMesh(const UvLayoutSource& source) {
    const std::size_t triangles = UvFaceCount(source);
    const auto pages = static_cast<std::size_t>(source.PageCount());
    LevelMesh mesh;
    mesh.positions.reserve(triangles * 9);
    mesh.normals.reserve(triangles * 9);
    mesh.uvs.reserve(triangles * 6);
    mesh.materials.reserve(triangles * 3);
    mesh.charts.reserve(triangles * 3);
    mesh.pageFirst.reserve(pages + 1);
    mesh.pageChartBase.reserve(pages);

    // Each page's charts as the UV window's check finds them, at its page size, made when the
    // page's first face comes; the pages before it, without faces, begin where it does.
    std::uint32_t chartBase = 0;
    UvTriangleCharts pageCharts;
    std::size_t within = 0;
    // The first turn adds the finished page's chart count; the reset makes further turns add 0.
    // With 5 charts on page 0 and no faces on page 1, pages 0 to 2 get bases 0, 5, 5.
    const auto startPagesUpTo = [&](std::size_t page) {
        while (mesh.pageFirst.size() <= page) {
            chartBase += static_cast<std::uint32_t>(pageCharts.count);
            pageCharts = UvTriangleCharts{};
            mesh.pageFirst.push_back(static_cast<std::uint32_t>(mesh.TriangleCount()));
            mesh.pageChartBase.push_back(chartBase);
        }
    };
    ForEachUvFace(source, [&](std::int32_t page, const UvFace& face) {
        if (mesh.pageFirst.size() <= static_cast<std::size_t>(page)) {
            startPagesUpTo(static_cast<std::size_t>(page));
            pageCharts = UvChartsOfPage(source, page, kDefaultUvSize);
            within = 0;
        }
        // A corner without a position line takes the face's first corner that has one.
        std::array<Position, 3> p3{};
        // Ends at 3 when no corner has a position; the triangle then collapses to the origin.
        std::size_t first = 0;
        while (first < 3 && !face.positioned[first]) ++first;
        for (std::size_t k = 0; k < 3; ++k) {
            p3[k] = face.positioned[k] ? face.positions[k]
                    : first < 3        ? face.positions[first]
                                       : Position{0, 0, 0};
        }
        const std::array<float, 3> normal = UnitNormal(p3);
        const std::int64_t chart =
            within < pageCharts.charts.size() ? pageCharts.charts[within] : -1;
        ++within;
        const std::uint32_t key =
            chart < 0 ? kNoChartKey : mesh.pageChartBase.back() + static_cast<std::uint32_t>(chart);
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t a = 0; a < 3; ++a) {
                mesh.positions.push_back(p3[k][a] * 100.0f);
                mesh.normals.push_back(normal[a]);
            }
            // Reads the three floats just pushed, so it has to follow the inner loop.
            Include(mesh.bounds, mesh.positions.data() + mesh.positions.size() - 3);
            mesh.uvs.push_back(face.uvs[k][0]);
            mesh.uvs.push_back(face.uvs[k][1]);
            mesh.materials.push_back(face.material);
            mesh.charts.push_back(key);
        }
    });
    // Opens trailing pages without faces too; the guard keeps pages - 1 from wrapping at zero.
    if (pages > 0) startPagesUpTo(pages - 1);
    mesh.pageFirst.push_back(static_cast<std::uint32_t>(mesh.TriangleCount()));
    return mesh;
}

// The first finite point replaces the initial zeros in both low and high, so the origin does not
// widen the box.
void Include(Bounds& bounds, const float* xyz) {
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return;
    for (std::size_t k = 0; k < 3; ++k) {
        bounds.low[k] = bounds.empty ? xyz[k] : std::min<double>(bounds.low[k], xyz[k]);
        bounds.high[k] = bounds.empty ? xyz[k] : std::max<double>(bounds.high[k], xyz[k]);
    }
    bounds.empty = false;
}

// Finds the first page start beyond the triangle and steps back one, with the closing count left
// out of the search. For pageFirst 0, 4, 4, 9, triangle 4 gives page 2, past the empty page 1.
// pageFirst must not be empty.
std::int32_t PageOfTriangle(const LevelMesh& mesh, std::size_t triangle) {
    const auto after = std::upper_bound(mesh.pageFirst.begin(), mesh.pageFirst.end() - 1,
                                        static_cast<std::uint32_t>(triangle));
    return static_cast<std::int32_t>(after - mesh.pageFirst.begin()) - 1;
}

}  // namespace quarvel
