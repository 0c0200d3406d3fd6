#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// The output name rule: ".obj" is appended unless the last four characters already are
// ".obj" in any letter case.
std::string ObjOutputPath(const std::string& path);

// Writes text under ObjOutputPath(path), or under path itself when it names a pipe or a device
// (WritesInPlace), byte for byte, with no line end of its own, and returns the path written.
// An empty path writes nothing and returns nullopt. The file is replaced as
// ReplaceFileContents does it: an existing file is either replaced whole or left as it was.
// Throws FileError naming the target and the system's reason.
std::optional<std::string> SaveObjFile(const std::string& path, std::string_view text);

}  // namespace quarvel
