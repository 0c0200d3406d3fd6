// Writes a tag to a file, for timing quarvel-convert on it with hyperfine.
//
//   quarvel_large_tag PATH VERTICES           the benchmarks' synthetic tag
//   quarvel_large_tag --level PATH VERTICES   a tag laid out like a real level (fixture/LevelTag.h)
//   quarvel_large_tag --crowded PATH          one page crowded with 4 x 200 random triangles
//                                             (fixture/CrowdedPageTag.h)
//   quarvel_large_tag --claims PATH LIGHTMAPS MATERIALS
//                                             a damaged tag: LIGHTMAPS lightmaps claiming
//                                             MATERIALS materials in all, none in the file
//   quarvel_large_tag --hostile PATH lightmap-claim LIGHTMAPS
//   quarvel_large_tag --hostile PATH empty-lightmaps LIGHTMAPS
//   quarvel_large_tag --hostile PATH shared-records RECORDS TRIANGLES
//                                             the fixture's hostile shapes (fixture/HostileTags.h)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fixture/CrowdedPageTag.h"
#include "fixture/HostileTags.h"
#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"

namespace {

int WriteClaimingTag(const char* path, const char* lightmapsText, const char* materialsText) {
    const unsigned long lightmaps = std::strtoul(lightmapsText, nullptr, 10);
    const unsigned long materials = std::strtoul(materialsText, nullptr, 10);
    if (lightmaps == 0 || lightmaps > 100000 || materials > INT32_MAX) {
        std::fprintf(stderr, "usage: quarvel_large_tag --claims PATH LIGHTMAPS MATERIALS\n");
        return 2;
    }
    quarvel::fixture::Tag tag;
    tag.lightmaps.resize(lightmaps);
    for (unsigned long n = 0; n < lightmaps; ++n) {
        // Spread evenly, the first ones taking what does not divide.
        tag.lightmaps[n].materialCount =
            static_cast<std::uint32_t>(materials / lightmaps + (n < materials % lightmaps ? 1 : 0));
    }
    quarvel::fixture::WriteFile(path, quarvel::fixture::BuildTagBytes(tag));
    return 0;
}

std::uint32_t Number(const char* text) {
    const unsigned long value = std::strtoul(text, nullptr, 10);
    if (value == 0 || value > UINT32_MAX) throw std::invalid_argument("a count from 1 up");
    return static_cast<std::uint32_t>(value);
}

int WriteHostileTag(int argc, char** argv) {
    using namespace quarvel::fixture;
    const std::string_view kind = argv[3];
    Tag tag;
    if (kind == "lightmap-claim" && argc == 5) {
        tag = LightmapClaimTag(Number(argv[4]));
    } else if (kind == "empty-lightmaps" && argc == 5) {
        tag = EmptyLightmapsTag(Number(argv[4]));
    } else if (kind == "shared-records" && argc == 6) {
        WriteFile(argv[2], SharedRecordsTagBytes(Number(argv[4]), Number(argv[5])));
        return 0;
    } else {
        std::fprintf(stderr, "usage: quarvel_large_tag --hostile PATH KIND COUNTS...\n");
        return 2;
    }
    WriteFile(argv[2], BuildTagBytes(tag));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string_view(argv[1]) == "--hostile") {
        try {
            return WriteHostileTag(argc, argv);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quarvel_large_tag: %s\n", error.what());
            return 1;
        }
    }
    if (argc == 5 && std::string_view(argv[1]) == "--claims") {
        try {
            return WriteClaimingTag(argv[2], argv[3], argv[4]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quarvel_large_tag: %s\n", error.what());
            return 1;
        }
    }
    if (argc == 3 && std::string_view(argv[1]) == "--crowded") {
        try {
            quarvel::fixture::WriteFile(
                argv[2], quarvel::fixture::BuildTagBytes(quarvel::fixture::CrowdedPageTag()));
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quarvel_large_tag: %s\n", error.what());
            return 1;
        }
    }
    const bool level = argc == 4 && std::string_view(argv[1]) == "--level";
    const int first = level ? 2 : 1;
    const unsigned long vertices =
        argc == first + 2 ? std::strtoul(argv[first + 1], nullptr, 10) : 0;
    if (vertices == 0 || vertices > UINT32_MAX) {
        std::fprintf(stderr, "usage: quarvel_large_tag [--level] PATH VERTICES\n");
        return 2;
    }
    try {
        const auto count = static_cast<std::uint32_t>(vertices);
        const quarvel::fixture::Tag tag =
            level ? quarvel::fixture::LevelTag(count) : quarvel::fixture::LargeTag(count);
        quarvel::fixture::WriteFile(argv[first], quarvel::fixture::BuildTagBytes(tag));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarvel_large_tag: %s\n", error.what());
        return 1;
    }
    return 0;
}
