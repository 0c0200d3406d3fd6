#include "readers/TagImage.h"

#include <algorithm>

namespace quarvel {

TagImage MakeTagImage(std::vector<std::uint8_t> fileBytes) {
    FileBuffer bytes(fileBytes.size() + 1);
    std::copy(fileBytes.begin(), fileBytes.end(), bytes.begin());
    bytes.back() = 0;
    return TagImage{std::move(bytes)};
}

TagImage LoadTagImage(const std::string& path) {
    // One 0 follows the file's last byte, so a read that ends just past the file sees 0.
    return TagImage{ReadWholeFile(path, 1)};
}

}  // namespace quarvel
