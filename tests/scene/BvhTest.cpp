// Picking through the hierarchy finds what testing every triangle finds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "scene/TriangleBvh.h"

namespace quarvel {
namespace {

// The nearest hit by testing every triangle, for reference.
std::optional<std::size_t> NearestByHand(const std::vector<float>& p, const Ray& ray) {
    std::optional<std::size_t> best;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < p.size() / 9; ++t) {
        TriangleBvh one;
        one.nodes = {BvhNode{{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}, 0, 1}};
        one.order = {static_cast<std::uint32_t>(t)};
        const auto hit = FirstHit(one, p, ray);
        if (hit && hit->distance < nearest) {
            nearest = hit->distance;
            best = t;
        }
    }
    return best;
}

TEST(TriangleBvh, FindsTheNearestTriangleAsTestingEachDoes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-100, 100), edge(-6, 6);
    std::vector<float> positions;
    for (int t = 0; t < 3000; ++t) {
        const float c[3] = {place(random), place(random), place(random)};
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a) positions.push_back(c[a] + edge(random));
        }
    }
    const TriangleBvh bvh = BuildTriangleBvh(positions);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        Ray ray;
        ray.origin = {place(random) * 2, place(random) * 2, place(random) * 2};
        // Towards a random point of the cloud, and some straight along an axis.
        for (std::size_t a = 0; a < 3; ++a) ray.direction[a] = place(random) - ray.origin[a];
        if (r % 10 == 0) ray.direction = {0, 0, r % 20 == 0 ? 1.0 : -1.0};
        const auto expected = NearestByHand(positions, ray);
        const auto hit = FirstHit(bvh, positions, ray);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << r;
        if (hit) {
            EXPECT_EQ(hit->triangle, *expected) << r;
        }
        hits += hit.has_value();
    }
    EXPECT_GT(hits, 100);  // the rays do reach the triangles
}

TEST(TriangleBvh, MissesAndTrianglesThatAreNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> positions = {0,   0, 0, 10,  0, 0, 0, 10, 0,  // on z = 0
                                    nan, 0, 5, 10,  0, 5, 0, 10, 5,  // above it, not finite
                                    0,   0, 7, inf, 0, 7, 0, 10, 7};
    const TriangleBvh bvh = BuildTriangleBvh(positions);
    EXPECT_EQ(bvh.order, (std::vector<std::uint32_t>{0}));
    const Ray down{{1, 1, 20}, {0, 0, -1}};
    const auto hit = FirstHit(bvh, positions, down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 0u);
    EXPECT_DOUBLE_EQ(hit->distance, 20);
    // Beside the triangle, away from it, and an empty hierarchy.
    EXPECT_FALSE(FirstHit(bvh, positions, Ray{{9, 9, 20}, {0, 0, -1}}));
    EXPECT_FALSE(FirstHit(bvh, positions, Ray{{1, 1, 20}, {0, 0, 1}}));
    EXPECT_FALSE(FirstHit(TriangleBvh{}, positions, down));
}

}  // namespace
}  // namespace quarvel
