// Writes the benchmarks' synthetic tag to a file, for timing quarvel-convert on it.
//
//   quarvel_large_tag PATH VERTICES

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "fixture/TagBuilder.h"

int main(int argc, char** argv) {
    const unsigned long vertices = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (vertices == 0 || vertices > UINT32_MAX) {
        std::fprintf(stderr, "usage: quarvel_large_tag PATH VERTICES\n");
        return 2;
    }
    try {
        quarvel::fixture::WriteFile(
            argv[1], quarvel::fixture::BuildTagBytes(quarvel::fixture::LargeTag(static_cast<std::uint32_t>(vertices))));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarvel_large_tag: %s\n", error.what());
        return 1;
    }
    return 0;
}
