#pragma once

// A bounding volume hierarchy over a mesh's triangles, so that a ray finds the nearest one it
// hits in about log(n) box tests rather than n triangle tests.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quarvel {

struct Ray {
    std::array<double, 3> origin{};
    std::array<double, 3> direction{};  // need not be of unit length
};

struct RayHit {
    std::size_t triangle = 0;
    double distance = 0;  // along the ray, in units of its direction's length
};

struct BvhNode {
    std::array<float, 3> low{}, high{};
    // A leaf holds triangles first..first + count - 1 of the order; an inner node's children
    // are `first` and first + 1.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct TriangleBvh {
    std::vector<BvhNode> nodes;
    std::vector<std::uint32_t> order;  // triangle numbers, leaf after leaf
};

// Over `positions`, nine floats a triangle. Triangles with a corner that is not finite are
// left out: nothing can hit them.
TriangleBvh BuildTriangleBvh(const std::vector<float>& positions);

// The nearest triangle the ray hits in front of its origin (either side of the triangle).
std::optional<RayHit> FirstHit(const TriangleBvh& bvh, const std::vector<float>& positions,
                               const Ray& ray);

}  // namespace quarvel
