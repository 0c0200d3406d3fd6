// Writes the tags the page's tests open in the browser into a folder:
//
//   quarvel_web_tags DIR
//
// small, four and large convert; names-4m is the damaged shape that claims four million
// materials in about a kilobyte, lightmaps-1m a million empty lightmaps in under one; damaged
// claims 2^31 - 1 lightmaps and is refused; no-lightmaps has none.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fixture/TagBuilder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarvel_web_tags DIR\n");
        return 2;
    }
    namespace fixture = quarvel::fixture;
    const std::string folder = std::string(argv[1]) + "/";
    try {
        const auto write = [&folder](const char* name, const std::vector<std::uint8_t>& bytes) {
            fixture::WriteFile(folder + name + ".scenario_structure_bsp", bytes);
        };
        write("small", fixture::BuildTagBytes(fixture::SmallTriangleTag()));
        write("four", fixture::BuildTagBytes(fixture::FourMaterialTag()));
        write("large", fixture::BuildTagBytes(fixture::LargeTag(3000, 3)));

        fixture::Tag names;
        names.lightmaps.push_back(fixture::Lightmap{{}, 4'000'000});
        write("names-4m", fixture::BuildTagBytes(names));

        fixture::Tag lightmaps;
        lightmaps.lightmapCount = 1'000'000;
        write("lightmaps-1m", fixture::BuildTagBytes(lightmaps));

        std::vector<std::uint8_t> damaged = fixture::BuildTagBytes(fixture::SmallTriangleTag());
        fixture::PutUInt32BE(damaged, 324, 0x7FFF'FFFF);  // the lightmap count
        write("damaged", damaged);
        write("no-lightmaps", fixture::BuildTagBytes(fixture::Tag{}));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarvel_web_tags: %s\n", error.what());
        return 1;
    }
    return 0;
}
