#pragma once

#include <optional>
#include <string>

#include "frontend/WindowCommands.h"

// The Qt side of the prompts and messages the window's commands show.

namespace quarvel {

// Modal file dialogs over the active window. The save prompt asks nothing before an existing
// file is replaced.
class FileDialogPrompter final : public FilePrompter {
public:
    std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
    std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
};

// Modal warning boxes over the active window, naming the file as the user writes paths.
class MessageBoxShower final : public MessageShower {
public:
    void ShowWarning(const Warning& warning) override;
};

}  // namespace quarvel
