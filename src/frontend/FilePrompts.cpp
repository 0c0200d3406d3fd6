/*
 * Passes both prompts to the prompter, offering the kept name and replacing it only after a
 * choice.
 */
#include "frontend/FilePrompts.h"

namespace quarvel {

std::optional<std::string> CommonDialog::ShowOpen(const std::string& title,
                                                  const FileFilter& filter) {
    std::optional<std::string> chosen = prompter_.AskOpen(title, filter, fileName_);
    // A cancelled prompt leaves the kept name as it was, yet still returns nullopt.
    if (chosen) fileName_ = *chosen;
    return chosen;
}

std::optional<std::string> CommonDialog::ShowSave(const std::string& title,
                                                  const FileFilter& filter) {
    std::optional<std::string> chosen = prompter_.AskSave(title, filter, fileName_);
    if (chosen) fileName_ = *chosen;
    return chosen;
}

}  // namespace quarvel
