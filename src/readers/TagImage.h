#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace quarvel {

// A whole tag file in memory. bytes holds the file's bytes followed by one 0, so every index
// from 0 to the file's length is valid and the byte one past the file's end reads 0; an image
// with no bytes at all stands for "no tag loaded".
// The owner keeps it beside the LightmapSet made from it and passes it to the readers.
struct TagImage {
    FileBuffer bytes;
};

// The file's length in bytes; only meaningful for a loaded image.
inline double TagLength(const TagImage& image) {
    return image.bytes.empty() ? 0.0 : static_cast<double>(image.bytes.size() - 1);
}

inline bool IsLoaded(const TagImage& image) {
    return !image.bytes.empty();
}

// The image of a file with these bytes (the trailing 0 is added here).
TagImage MakeTagImage(std::vector<std::uint8_t> fileBytes);

// The largest file read as a tag: far above any real level (a few MB), so that a huge file
// (a disk image, a sparse file of 4 GiB) is refused before it takes that much memory.
inline constexpr std::uint64_t kLargestTagBytes = std::uint64_t{1} << 30;

// Reads the file at path whole. Throws FileError with the system's reason when the file does
// not exist, is no regular file or cannot be read, and TagRefused when it has more than
// kLargestTagBytes; never creates anything.
TagImage LoadTagImage(const std::string& path);

}  // namespace quarvel
