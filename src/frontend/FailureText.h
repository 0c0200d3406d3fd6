#pragma once

#include <exception>
#include <string>

namespace quarvel {

// What the user reads of a failure: the core's reason, or "not enough memory" when memory ran
// out. UTF-8.
std::string FailureReason(const std::exception& error);

// "PATH: reason", the form every front end shows. A FileError names its own file (a save's
// final path), which then stands in place of `path`.
std::string DescribeFailure(const std::string& path, const std::exception& error);

// The file a failure is about: a FileError's own path, otherwise `path`.
std::string FailurePath(const std::string& path, const std::exception& error);

}  // namespace quarvel
