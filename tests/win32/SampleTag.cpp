// Writes the small hall tag that the Windows window's screenshot and smoke test open:
// `quarvel-sample-tag PATH`; with `--claiming-lightmaps COUNT PATH`, the damaged tag the window
// bench opens instead; with `--level PATH`, a generated level of 20,000 vertices for the UV
// layout window's picture. Three lightmaps of named materials, each material a grid of
// quads on its own part of the lightmap page, and two materials laid on the same spot of the
// last page, so the UV layout window has an overlap to show.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"

namespace {

using namespace quarvel::fixture;

// A grid of cells x cells quads over the square of the page at (left, bottom) of this side.
Material GridMaterial(const std::string& path, float left, float bottom, float side, int cells,
                      float height) {
    Material material;
    material.path = path;
    const int perRow = cells + 1;
    for (int row = 0; row < perRow; ++row) {
        for (int column = 0; column < perRow; ++column) {
            const float u = left + side * static_cast<float>(column) / static_cast<float>(cells);
            const float v = bottom + side * static_cast<float>(row) / static_cast<float>(cells);
            material.vertices.push_back(Vertex{{u * 20.0f, v * 20.0f, height}, {0.0f, 0.0f, 1.0f}});
            material.lightmapVertices.push_back(LightmapVertex{u, v});
        }
    }
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const auto at = [perRow](int r, int c) {
                return static_cast<std::uint16_t>(r * perRow + c);
            };
            material.triangles.push_back(
                {at(row, column), at(row, column + 1), at(row + 1, column)});
            material.triangles.push_back(
                {at(row, column + 1), at(row + 1, column + 1), at(row + 1, column)});
        }
    }
    return material;
}

Tag HallTag() {
    struct Named {
        const char* path;
        float left, bottom, side;
    };
    const std::vector<std::vector<Named>> pages = {
        {{"levels\\hall\\shaders\\stone floor", 0.05f, 0.05f, 0.55f},
         {"levels\\hall\\shaders\\brick wall", 0.65f, 0.05f, 0.3f},
         {"levels\\hall\\shaders\\metal grate", 0.65f, 0.4f, 0.3f},
         {"levels\\hall\\shaders\\pillar", 0.05f, 0.65f, 0.3f}},
        {{"levels\\hall\\shaders\\ceiling panels", 0.05f, 0.05f, 0.9f},
         {"levels\\hall\\shaders\\glass", 0.1f, 0.1f, 0.2f}},
        {{"levels\\hall\\shaders\\water", 0.05f, 0.05f, 0.5f},
         {"levels\\hall\\shaders\\door frame", 0.4f, 0.4f, 0.5f},
         {"levels\\hall\\shaders\\stairs", 0.6f, 0.05f, 0.3f},
         {"levels\\hall\\shaders\\railing", 0.05f, 0.6f, 0.3f}},
    };
    Tag tag = SmallTriangleTag();
    tag.lightmaps.clear();
    float height = 0;
    for (const auto& page : pages) {
        Lightmap lightmap;
        for (const Named& named : page) {
            lightmap.materials.push_back(
                GridMaterial(named.path, named.left, named.bottom, named.side, 6, height));
            height += 1.0f;
        }
        tag.lightmaps.push_back(std::move(lightmap));
    }
    return tag;
}

// The damaged shape the window must not freeze on: 809 bytes that claim `lightmaps`
// lightmaps, every record past the end of the file.
Tag ClaimingTag(std::uint32_t lightmaps) {
    Tag tag;
    tag.lightmapCount = lightmaps;
    return tag;
}

}  // namespace

int main(int argc, char** argv) {
    const bool claiming = argc == 4 && std::string(argv[1]) == "--claiming-lightmaps";
    const bool level = argc == 3 && std::string(argv[1]) == "--level";
    if (argc != 2 && !claiming && !level) {
        std::fprintf(stderr, "usage: %s [--claiming-lightmaps COUNT | --level] PATH\n", argv[0]);
        return 2;
    }
    const char* path = argv[argc - 1];
    try {
        const Tag tag = claiming ? ClaimingTag(static_cast<std::uint32_t>(std::stoul(argv[2])))
                        : level  ? LevelTag(20000)
                                 : HallTag();
        WriteFile(path, BuildTagBytes(tag));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], path, error.what());
        return 1;
    }
    return 0;
}
