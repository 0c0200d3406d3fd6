#pragma once
// How much disk the UV layout pictures of one tag take at the least, known from the page count
// and the size before any picture is drawn, so that a damaged tag claiming thousands of pages
// cannot fill the disk.

#include <cstdint>

namespace quarvel::cli {

// The most the pictures of one tag may take together.
inline constexpr std::uint64_t kMaxPicturesBytes = std::uint64_t{1} << 30;

// The least `pages` pictures of size x size take: an empty page (its frame alone) is the
// smallest picture, and the encoder packs it (a byte a texel, its few colours in a palette)
// into about one byte for every 110 to 130 texels (9.5 KB at 1024, 32 KB at 2048), at most 159
// however large (a row of one colour packs into a run of 258 bytes per 13 bits) plus the file's
// own structure; drawn pages only take more.
inline std::uint64_t LeastPicturesBytes(std::int64_t pages, int size) {
    constexpr std::uint64_t kTexelsPerByte = 176;
    constexpr std::uint64_t kFileStructureBytes = 64;
    const auto texels = static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(size);
    return static_cast<std::uint64_t>(pages) * (texels / kTexelsPerByte + kFileStructureBytes);
}

// The largest size from `smallest` up to `largest` at which `pages` pictures stay within the
// budget, or 0 when none does.
inline int LargestSizeWithinBudget(std::int64_t pages, int smallest, int largest) {
    for (int size = largest; size >= smallest; --size) {
        if (LeastPicturesBytes(pages, size) <= kMaxPicturesBytes) return size;
    }
    return 0;
}

}  // namespace quarvel::cli
