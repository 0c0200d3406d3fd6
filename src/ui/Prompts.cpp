#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace quarvel {
namespace {

std::optional<QString> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> FileDialogPrompter::AskOpen(const QString& title, const QString& filter,
                                                   const QString& initialName) {
    return Chosen(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, initialName, filter));
}

std::optional<QString> FileDialogPrompter::AskSave(const QString& title, const QString& filter,
                                                   const QString& initialName) {
    return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), title, initialName,
                                               filter, nullptr, QFileDialog::DontConfirmOverwrite));
}

void MessageBoxShower::ShowWarning(const Warning& warning) {
    QString text = warning.text;
    if (!warning.path.isEmpty()) {
        text += QStringLiteral("\n\n%1: %2")
                    .arg(QDir::toNativeSeparators(warning.path), warning.reason);
    }
    QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(), text);
}

}  // namespace quarvel
