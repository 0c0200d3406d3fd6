/*
 * Turns an exception into the text shown to the user, choosing the path and the reason by the
 * exception's dynamic type.
 */
#include "frontend/FailureText.h"

#include <new>

#include "errors/Errors.h"

namespace quarvel {

std::string FailureReason(const std::exception& error) {
    // Tested first because the what() text of bad_alloc differs between standard libraries.
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "not enough memory";
    return error.what();
}

std::string FailurePath(const std::string& path, const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) return fileError->path();
    return path;
}

std::string DescribeFailure(const std::string& path, const std::exception& error) {
    return FailurePath(path, error) + ": " + FailureReason(error);
}

}  // namespace quarvel
