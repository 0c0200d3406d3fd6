#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/Prompts.h"

namespace quarvel::testing {

enum class PromptKind { Open, Save };

// One prompt the window showed, with what it offered.
struct AskedPrompt {
    PromptKind kind;
    QString title;
    QString filter;
    QString initialName;
};

// Answers the window's prompts from a script: each answer is a path, or nullopt for a cancelled
// prompt. A prompt beyond the script is cancelled and counts as unexpected.
class ScriptedPrompter final : public FilePrompter {
public:
    std::deque<std::optional<QString>> answers;
    std::vector<AskedPrompt> asked;
    int unexpected = 0;
    std::function<void()> whileShown;  // runs while the prompt is up, to look at the window

    std::optional<QString> AskOpen(const QString& title, const QString& filter,
                                   const QString& initialName) override {
        return Answer({PromptKind::Open, title, filter, initialName});
    }
    std::optional<QString> AskSave(const QString& title, const QString& filter,
                                   const QString& initialName) override {
        return Answer({PromptKind::Save, title, filter, initialName});
    }

private:
    std::optional<QString> Answer(AskedPrompt prompt) {
        asked.push_back(std::move(prompt));
        if (whileShown) whileShown();
        if (answers.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        const QString path = answers.front().value_or(QString());
        const bool chosen = answers.front().has_value();
        answers.pop_front();
        return chosen ? std::optional<QString>(path) : std::nullopt;
    }
};

// Keeps the window's warnings instead of showing them.
class RecordedWarnings final : public MessageShower {
public:
    std::vector<Warning> warnings;
    void ShowWarning(const Warning& warning) override { warnings.push_back(warning); }
};

}  // namespace quarvel::testing
