// Writes the window's banner picture and icons into the folder given on the command line.
// Everything is drawn by code from fixed geometry, so every run gives the same pictures.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <cstdio>

#include "Banner.h"
#include "Icon.h"

namespace {

enum ExitStatus { kSuccess = 0, kUsage = 1, kFolderError = 2, kWriteError = 3 };

bool reportFailure(const char* what, const QString& path, const QString& reason) {
    std::fprintf(stderr, "make-art: cannot %s %s: %s\n", what,
                 qPrintable(QDir::toNativeSeparators(path)), qPrintable(reason));
    return false;
}

// Writes through QSaveFile so a failed run never leaves a half-written picture behind.
bool writeImage(const QImage& image, const QString& path, const char* format, int quality) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return reportFailure("write", path, file.errorString());
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return reportFailure("encode", path, writer.errorString());
    }
    if (!file.commit()) return reportFailure("write", path, file.errorString());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make-art OUTPUT_FOLDER\n");
        return kUsage;
    }
    const QDir folder(arguments.at(1));
    if (!folder.exists()) {
        std::fprintf(stderr, "make-art: output folder %s does not exist\n",
                     qPrintable(QDir::toNativeSeparators(folder.path())));
        return kFolderError;
    }

    // PNG ignores the quality setting beyond its compression level; -1 keeps Qt's default.
    if (!writeImage(drawBanner(), folder.filePath("banner.jpg"), "jpg", 92)) return kWriteError;
    for (const int size : kIconSizes) {
        const QString name = QStringLiteral("icon-%1.png").arg(size);
        if (!writeImage(drawIcon(size), folder.filePath(name), "png", -1)) return kWriteError;
    }
    return kSuccess;
}
