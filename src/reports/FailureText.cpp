/*
 * Turns exceptions and tags without lightmaps into the text a user reads. DescribeFailure joins
 * the results of FailurePath and FailureReason, which pick their wording by the exception's
 * dynamic type, so types derived from the tested ones are treated alike.
 */
#include "reports/FailureText.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "errors/Errors.h"
#include "loader/TagLayout.h"

namespace quarvel {

std::string FailureReason(const std::exception& error) {
    // Replaces what(), whose text for bad_alloc depends on the standard library.
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "not enough memory";
    if (dynamic_cast<const TagRefused*>(&error) || dynamic_cast<const ReadError*>(&error)) {
        return std::string(kNotATagText) + ": " + error.what();
    }
    return error.what();
}

std::string FailurePath(const std::string& path, const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) return fileError->path();
    return path;
}

std::string DescribeFailure(const std::string& path, const std::exception& error) {
    return FailurePath(path, error) + ": " + FailureReason(error);
}

std::string NoLightmapsReason(const TagImage& image) {
    const auto length = static_cast<std::uint64_t>(TagLength(image));
    const std::string notATag = std::string(kNotATagText) + ": ";
    // An image with no bytes also has length 0 and ends here.
    if (length == 0) return notATag + "the file is empty";
    if (length < kFixedPartBytes) {
        return notATag + "the file has " + Counted(length, "byte", "bytes") + ", fewer than the " +
               std::to_string(kFixedPartBytes) + " of a tag's fixed part";
    }
    // The length test above keeps this iterator inside the image; without it a short file would be
    // scanned past its end.
    const auto fixedPart = image.bytes.begin() + kFixedPartBytes;
    if (std::all_of(image.bytes.begin(), fixedPart, [](std::uint8_t b) { return b == 0; })) {
        return notATag + "its first " + std::to_string(kFixedPartBytes) +
               " bytes, a tag's fixed part, are all zero";
    }
    return "the tag has no lightmaps";
}

}  // namespace quarvel
