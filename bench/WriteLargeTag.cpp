// Writes a tag to a file, for timing quarvel-convert on it with hyperfine.
//
//   quarvel_large_tag PATH VERTICES           the benchmarks' synthetic tag
//   quarvel_large_tag --level PATH VERTICES   a tag laid out like a real level (fixture/LevelTag.h)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"

int main(int argc, char** argv) {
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
