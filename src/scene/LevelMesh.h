#pragma once

// The level's lightmap triangles as a 3D view draws them: the OBJ's own geometry, three
// corners a triangle, each triangle in the order the UV check reads its face line.

#include <array>
#include <cstdint>
#include <vector>

#include "uvlayout/UvLayout.h"

namespace quarvel {

struct Bounds {
    std::array<double, 3> low{0, 0, 0};
    std::array<double, 3> high{0, 0, 0};
    bool empty = true;
};

// Per corner, three corners a triangle, ready to hand to a GPU as they are.
struct LevelMesh {
    std::vector<float> positions;          // x y z, as the OBJ's v lines (x 100)
    std::vector<float> normals;            // the triangle's unit normal, for shading
    std::vector<float> uvs;                // u w as the OBJ's vt lines; 0 0 where there is none
    std::vector<std::uint32_t> materials;  // the material's global index
    std::vector<std::uint32_t> charts;     // the chart's number over the whole level; kNoChartKey
    // Per page, its first triangle; one more entry holds the triangle count.
    std::vector<std::uint32_t> pageFirst;
    // Per page, the level-wide number of its chart 0.
    std::vector<std::uint32_t> pageChartBase;
    Bounds bounds;  // of the finite corners
    std::size_t TriangleCount() const { return materials.size() / 3; }
};

// Widens the box to hold the point x y z, when all three are finite.
void Include(Bounds& bounds, const float* xyz);

inline constexpr std::uint32_t kNoChartKey = 0xFFFFFFFFu;

// Bytes the mesh takes per triangle, for budgets.
inline constexpr std::uint64_t kMeshBytesPerTriangle = 3 * (12 + 12 + 8 + 4 + 4);

// Every triangle whose face line the UV check reads, its corners where the OBJ's face line
// points. A corner whose position line does not exist takes the triangle's first existing
// corner, so that the triangle keeps its place but covers nothing. The charts are the UV
// check's at the default page size.
LevelMesh BuildLevelMesh(const UvLayoutSource& source);

// The page a triangle lies on.
std::int32_t PageOfTriangle(const LevelMesh& mesh, std::size_t triangle);

}  // namespace quarvel
