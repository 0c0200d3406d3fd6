#pragma once

#include <optional>
#include <string>

#include "text/Names.h"

namespace quarvel {

// The file prompts the window shows.
class FilePrompter {
public:
    virtual ~FilePrompter() = default;
    // The full path the user chose, or nullopt when the prompt was cancelled.
    virtual std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                               const std::string& initialName) = 0;
    virtual std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                               const std::string& initialName) = 0;
};

// The one file dialog object: it serves both prompts and remembers the name chosen last in
// either, which the next prompt offers as its initial name.
class CommonDialog {
public:
    explicit CommonDialog(FilePrompter& prompter) : prompter_(prompter) {}
    // The path chosen in this prompt, or nullopt when it was cancelled; a name kept from an
    // earlier prompt never counts as a choice.
    std::optional<std::string> ShowOpen(const std::string& title, const FileFilter& filter);
    std::optional<std::string> ShowSave(const std::string& title, const FileFilter& filter);
    // A name chosen another way (a file dropped on the window) becomes the kept name too.
    void Keep(const std::string& name) { fileName_ = name; }
    const std::string& FileName() const { return fileName_; }

private:
    FilePrompter& prompter_;
    std::string fileName_;
};

}  // namespace quarvel
