#include "LevelTag.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quarvel::bench {
namespace {

using fixture::Material;
using fixture::Tag;

constexpr std::uint32_t kMaxMaterialVertices = 65535;
// Materials per lightmap, on average; their sizes vary widely, as a level's surfaces do.
constexpr std::uint32_t kMaterialsPerLightmap = 5;

const char* const kSurfaceNames[] = {"concrete floor", "metal plate", "rock wall",  "glass",
                                     "grate",          "sand",        "wood panel", "pipe",
                                     "light fixture",  "water",       "tile",       "rust trim"};

// How many vertices each material gets: a share of `total` drawn from a long-tailed spread,
// at least three each, summing to `total`.
std::vector<std::uint32_t> MaterialSizes(std::uint32_t total, std::uint32_t materials,
                                         std::mt19937& random) {
    std::exponential_distribution<double> share(1.0);
    std::vector<double> weights(materials);
    double sum = 0;
    for (double& weight : weights) sum += (weight = 0.05 + share(random));
    std::vector<std::uint32_t> sizes(materials);
    std::uint32_t given = 0;
    for (std::uint32_t n = 0; n + 1 < materials; ++n) {
        const auto wanted = static_cast<std::uint32_t>(total * weights[n] / sum);
        sizes[n] = std::clamp<std::uint32_t>(wanted, 3, kMaxMaterialVertices);
        given += sizes[n];
    }
    sizes.back() = total > given + 3 ? std::min(total - given, kMaxMaterialVertices) : 3;
    return sizes;
}

// A surface as rows of `width` vertices, two triangles per quad; every other row a seam starts
// a new strip, so the mesh has about one triangle per vertex.
Material Surface(std::uint32_t vertexCount, std::uint32_t index, std::mt19937& random) {
    std::uniform_real_distribution<float> place(-60.0f, 60.0f);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Material material;
    material.path = "levels\\outpost\\shaders\\" +
                    std::string(kSurfaceNames[index % std::size(kSurfaceNames)]) +
                    (index < std::size(kSurfaceNames) ? "" : " " + std::to_string(index));
    const auto width =
        std::max<std::uint32_t>(2, static_cast<std::uint32_t>(std::sqrt(vertexCount)));
    const float originX = place(random), originY = place(random), originZ = place(random) / 4;
    const float step = 0.1f + unit(random);
    const float tilt = jitter(random);
    const float nz = std::sqrt(1 - tilt * tilt);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const float column = static_cast<float>(i % width), row = static_cast<float>(i / width);
        material.vertices.push_back({{originX + step * column, originY + step * row,
                                      originZ + tilt * step * column + jitter(random) / 8},
                                     {tilt, jitter(random) / 8, nz}});
        material.lightmapVertices.push_back(
            {(column + 0.5f) / static_cast<float>(width),
             (row + 0.5f) / static_cast<float>(vertexCount / width + 1)});
    }
    for (std::uint32_t a = 0; a + width + 1 < vertexCount; ++a) {
        const std::uint32_t row = a / width;
        if (a % width == width - 1 || row % 2 == 1) continue;  // the row's end, or a seam
        const auto corner = [](std::uint32_t v) { return static_cast<std::uint16_t>(v); };
        material.triangles.push_back({corner(a), corner(a + width), corner(a + 1)});
        material.triangles.push_back({corner(a + 1), corner(a + width), corner(a + width + 1)});
    }
    if (material.triangles.empty()) material.triangles.push_back({0, 1, 2});
    return material;
}

}  // namespace

Tag LevelTag(std::uint32_t vertexCount, std::uint32_t lightmapCount) {
    std::mt19937 random(20413);
    Tag tag;
    tag.lightmaps.resize(std::max<std::uint32_t>(lightmapCount, 1));
    const auto lightmaps = static_cast<std::uint32_t>(tag.lightmaps.size());
    const std::uint32_t vertices = std::max<std::uint32_t>(vertexCount, 3);
    const std::uint32_t materials = std::clamp<std::uint32_t>(
        std::max(lightmaps * kMaterialsPerLightmap, vertices / kMaxMaterialVertices + 1), 1,
        vertices / 3);
    const std::vector<std::uint32_t> sizes = MaterialSizes(vertices, materials, random);
    for (std::uint32_t n = 0; n < materials; ++n) {
        // Every lightmap gets one, then the first ones get more, as a level's larger rooms do.
        const std::uint32_t lightmap =
            n < lightmaps ? n : std::min(n % lightmaps, n / 2 % lightmaps);
        tag.lightmaps[lightmap].materials.push_back(Surface(sizes[n], n, random));
    }

    // The level's other structures, which the walk passes over: about 115 bytes per vertex in
    // all, the bulk of the file.
    std::uniform_int_distribution<std::uint32_t> itemLength(40, 4000);
    tag.leadingItemLength = 1 + vertices / 8;
    tag.itemLengths.resize(1 + vertices / 60);
    for (std::uint32_t& length : tag.itemLengths) length = itemLength(random);
    const std::uint32_t perHundred = vertices / 100;
    tag.subBlockCounts = {90 * perHundred + 1, 36 * perHundred + 1, 120 * perHundred + 1,
                          18 * perHundred,     30 * perHundred + 1, 75 * perHundred + 1,
                          12 * perHundred,     54 * perHundred + 1};
    tag.count252 = 160 * perHundred + 1;
    tag.count288 = 60 * perHundred;
    tag.count300 = 100 * perHundred + 1;
    return tag;
}

}  // namespace quarvel::bench
