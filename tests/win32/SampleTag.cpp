// Writes the small hall tag that the Windows window's screenshot and smoke test open:
// `quarvel-sample-tag PATH`; with `--claiming-lightmaps COUNT PATH`, the damaged tag the window
// bench opens instead; with `--level PATH`, a generated level of 20,000 vertices for the UV
// layout window's picture.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fixture/HallTag.h"
#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"

namespace {

using namespace quarvel::fixture;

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
