#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace quarvel {

// A whole tag file in memory. bytes holds the file's L bytes followed by one 0, so indexes
// 0..L are valid and T[L] = 0; an image with no bytes at all stands for "no tag loaded".
// The owner keeps it beside the LightmapSet made from it and passes it to the readers.
struct TagImage {
    FileBuffer bytes;
};

// L, the file's length; only meaningful for a loaded image.
inline double TagLength(const TagImage& image) {
    return image.bytes.empty() ? 0.0 : static_cast<double>(image.bytes.size() - 1);
}

inline bool IsLoaded(const TagImage& image) {
    return !image.bytes.empty();
}

// The image of a file with these bytes (the trailing 0 is added here).
TagImage MakeTagImage(std::vector<std::uint8_t> fileBytes);

// Reads the file at path whole. Throws FileError with the system's reason when the file does
// not exist, is no regular file or cannot be read; never creates anything.
TagImage LoadTagImage(const std::string& path);

}  // namespace quarvel
