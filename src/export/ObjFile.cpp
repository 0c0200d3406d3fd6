#include "export/ObjFile.h"

#include "platform/FileSystem.h"

namespace quarvel {

std::string ObjOutputPath(const std::string& path) {
    if (path.size() >= 4) {
        std::string ending = path.substr(path.size() - 4);
        for (char& c : ending) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (ending == ".obj") return path;
    }
    return path + ".obj";
}

std::optional<std::string> SaveObjFile(const std::string& path, std::string_view text) {
    if (path.empty()) return std::nullopt;
    // A pipe or a device keeps its name: "/dev/stdout" must not become "/dev/stdout.obj".
    const std::string output = WritesInPlace(path) ? path : ObjOutputPath(path);
    ReplaceFileContents(output, text);
    return output;
}

}  // namespace quarvel
