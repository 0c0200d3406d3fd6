#pragma once

#include <exception>
#include <string>

#include "readers/TagImage.h"

namespace quarvel {

// What the user reads of a failure: the core's reason, or "not enough memory" when memory ran
// out. A refusal of the file's contents first says that it does not look like a tag or is
// damaged (kNotATagText), then the core's detail. UTF-8.
std::string FailureReason(const std::exception& error);

// "PATH: reason", the form every front end shows. A FileError names its own file (a save's
// final path), which then stands in place of `path`.
std::string DescribeFailure(const std::string& path, const std::exception& error);

// The file a failure is about: a FileError's own path, otherwise `path`.
std::string FailurePath(const std::string& path, const std::exception& error);

// Why a loaded tag without lightmaps has nothing to convert or check: "the tag has no
// lightmaps", or, for a file too short to hold a tag's fixed part or whose fixed part is all
// zero bytes (an empty file, a file of zeros), kNotATagText and what is wrong with it. UTF-8,
// without the path.
std::string NoLightmapsReason(const TagImage& image);

}  // namespace quarvel
