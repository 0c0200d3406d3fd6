/*
 * Shows Qt's modal dialogs for the prompter and message interfaces, converting texts to Qt strings
 * on the way in and the chosen path back on the way out.
 */
#include "ui/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/PathText.h"

namespace quarvel {
namespace {

// Qt returns an empty string when the dialog is cancelled; callers get that as no value.
std::optional<std::string> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return FileSystemPath(path);
}

// Qt reads the patterns from the parentheses of the description; a description without them
// gets the pattern added.
QString FilterText(const FileFilter& filter) {
    // "Tags" with the pattern "*.x" becomes "Tags (*.x)", while "Tags (*.x)" is passed on as it
    // is.
    const QString description = QString::fromStdString(filter.description);
    if (description.contains(QLatin1Char('('))) return description;
    return QStringLiteral("%1 (%2)").arg(description, QString::fromStdString(filter.pattern));
}

// The owner's QPointer turns null when the widget is destroyed, so this covers that case as well
// as an owner never set. With no active window either, the result is null and the dialog has no
// parent.
QWidget* OwnerOr(QWidget* owner) {
    return owner != nullptr ? owner : QApplication::activeWindow();
}

}  // namespace

std::optional<std::string> FileDialogPrompter::AskOpen(const std::string& title,
                                                       const FileFilter& filter,
                                                       const std::string& initialName) {
    return Chosen(QFileDialog::getOpenFileName(OwnerOr(owner_), QString::fromStdString(title),
                                               DisplayPath(initialName), FilterText(filter)));
}

std::optional<std::string> FileDialogPrompter::AskSave(const std::string& title,
                                                       const FileFilter& filter,
                                                       const std::string& initialName) {
    return Chosen(QFileDialog::getSaveFileName(OwnerOr(owner_), QString::fromStdString(title),
                                               DisplayPath(initialName), FilterText(filter),
                                               nullptr, QFileDialog::DontConfirmOverwrite));
}

// Returns once the box is dismissed.
void MessageBoxShower::ShowWarning(const Warning& warning) {
    QMessageBox::warning(OwnerOr(owner_), QApplication::applicationName(),
                         QString::fromStdString(WarningText(warning)));
}

}  // namespace quarvel
