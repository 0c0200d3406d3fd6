/*
 * Passes both prompts to the FilePrompter with the last chosen name as the initial one, and routes
 * both answers through Keep.
 */
#include "ui/CommonDialog.h"

#include "ui/Prompts.h"

namespace quarvel {

CommonDialog::CommonDialog(FilePrompter& prompter, QObject* parent)
    : QObject(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("dlgCommonDialog"));
}

std::optional<QString> CommonDialog::ShowOpen(const QString& title, const QString& filter) {
    return Keep(prompter_.AskOpen(title, filter, fileName_));
}

std::optional<QString> CommonDialog::ShowSave(const QString& title, const QString& filter) {
    return Keep(prompter_.AskSave(title, filter, fileName_));
}

// A cancelled prompt leaves the remembered name alone, and the caller still receives nullopt.
std::optional<QString> CommonDialog::Keep(std::optional<QString> chosen) {
    if (chosen) fileName_ = *chosen;
    return chosen;
}

}  // namespace quarvel
