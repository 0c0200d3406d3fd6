#include "readers/TagImage.h"

#include <algorithm>
#include <string>

#include "errors/Errors.h"

namespace quarvel {

TagImage MakeTagImage(std::vector<std::uint8_t> fileBytes) {
    FileBuffer bytes(fileBytes.size() + 1);
    std::copy(fileBytes.begin(), fileBytes.end(), bytes.begin());
    bytes.back() = 0;
    return TagImage{std::move(bytes)};
}

TagImage LoadTagImage(const std::string& path) {
    try {
        // One 0 follows the file's last byte, so a read that ends just past the file sees 0.
        return TagImage{ReadWholeFile(path, 1, kLargestTagBytes)};
    } catch (const FileTooLarge& tooLarge) {
        throw TagRefused("the file has " + std::to_string(tooLarge.size()) + " bytes, more than " +
                         "the " + std::to_string(kLargestTagBytes >> 30) +
                         " GiB that a tag is read up to");
    }
}

}  // namespace quarvel
