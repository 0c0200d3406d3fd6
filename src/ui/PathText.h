#pragma once

#include <QString>
#include <string>

namespace quarvel {

// Paths are UTF-8 in Quarvel, as everywhere (platform/FileSystem.h). Qt 6 names local files in
// UTF-8 too (QFile::encodeName and decodeName), so these only change the string type; a name
// whose bytes are not UTF-8 shows with replacement characters.
std::string FileSystemPath(const QString& path);
QString DisplayPath(const std::string& path);

}  // namespace quarvel
