#pragma once

// Scripted stand-ins for the four things a window hands its commands: the prompts, the
// messages, the material list and the bar. No toolkit and no system calls.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/WindowCommands.h"

namespace quarvel::testing {

enum class PromptKind { Open, Save };

// One prompt the commands showed, with what it offered.
struct AskedPrompt {
    PromptKind kind;
    std::string title;
    FileFilter filter;
    std::string initialName;
};

// Answers the prompts from a script: each answer is a path, or nullopt for a cancelled prompt.
// A prompt beyond the script is cancelled and counts as unexpected.
class ScriptedPrompter final : public FilePrompter {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<AskedPrompt> asked;
    int unexpected = 0;
    std::function<void()> whileShown;  // runs while the prompt is up, to look at the window

    std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override {
        return Answer({PromptKind::Open, title, filter, initialName});
    }
    std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override {
        return Answer({PromptKind::Save, title, filter, initialName});
    }

private:
    std::optional<std::string> Answer(AskedPrompt prompt) {
        asked.push_back(std::move(prompt));
        if (whileShown) whileShown();
        if (answers.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        std::optional<std::string> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

// Keeps the warnings instead of showing them.
class RecordedWarnings final : public MessageShower {
public:
    std::vector<Warning> warnings;
    void ShowWarning(const Warning& warning) override { warnings.push_back(warning); }
};

// A list that reads every name it is handed, as a list control would when it is drawn, and
// keeps what it shows and how often it was cleared.
class RecordedList final : public MaterialListView {
public:
    std::vector<std::string> shown;
    int clears = 0;
    int shows = 0;

    void Clear() override {
        shown.clear();
        ++clears;
    }
    void ShowNames(const MaterialNames& names) override {
        shown.clear();
        for (std::size_t i = 0; i < names.size(); ++i) shown.push_back(names[i]);
        ++shows;
    }
};

// A bar with a range and a value; each value it takes is recorded with the maximum it had then.
class RecordedBar final : public ProgressDisplay {
public:
    std::int32_t maximum = 100;
    std::int32_t value = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> shown;  // value, maximum

    void SetMaximum(std::int32_t count) override { maximum = count; }
    void SetValue(std::int32_t v) override {
        value = v;
        shown.emplace_back(v, maximum);
    }
};

}  // namespace quarvel::testing
