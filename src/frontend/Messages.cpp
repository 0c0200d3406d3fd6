/*
 * Turns a Warning into one string; with an empty path no file is named and any reason is dropped.
 */
#include "frontend/Messages.h"

#include "platform/FileSystem.h"

namespace quarvel {

std::string WarningText(const Warning& warning) {
    std::string text = warning.text;
    if (!warning.path.empty()) {
        text += "\n\n" + Utf8FromPath(PathFromUtf8(warning.path).make_preferred()) + ": " +
                warning.reason;
    }
    return text;
}

}  // namespace quarvel
