#include "ui/Application.h"

#include <QApplication>

#include "frontend/Version.h"

namespace quarvel {

QIcon QuarvelIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/quarvel/icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/quarvel/icon-16.png"), QSize(16, 16));
    return icon;
}

void SetUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the window system match the window to the installed quarvel.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quarvel"));
    app.setWindowIcon(QuarvelIcon());
}

}  // namespace quarvel
