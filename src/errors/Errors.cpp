/*
 * Builds the messages and data that the core's exceptions carry, and the number texts used in
 * them.
 */
#include "errors/Errors.h"

#include <cstdio>

namespace quarvel {
std::string WholeNumberText(double value) {
    char text[64];
    // This format never switches to an exponent; snprintf cuts a result longer than 63 characters.
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::string Counted(std::uint64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

ReadError::ReadError(double offset)
    : QuarvelError("the tag ends before the data at offset " + WholeNumberText(offset)),
      offset_(offset) {}

FileError::FileError(std::string path, const std::string& reason)
    : QuarvelError(reason), path_(std::move(path)) {}

// The message uses the parameters because the base is constructed before size_ and largest_ are
// set.
FileTooLarge::FileTooLarge(std::string path, std::uint64_t size, std::uint64_t largest)
    : FileError(std::move(path), "the file has " + std::to_string(size) + " bytes, more than the " +
                                     std::to_string(largest) + " read of one file"),
      size_(size),
      largest_(largest) {}

}  // namespace quarvel
