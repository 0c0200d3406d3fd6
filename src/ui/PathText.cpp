/*
 * Converts paths between Qt's strings and std::string through QFile's file name encoding.
 */
#include "ui/PathText.h"

#include <QFile>

namespace quarvel {

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace quarvel
