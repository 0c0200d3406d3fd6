#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "frontend/WindowCommands.h"

// The Qt side of the prompts and messages the window's commands show.

namespace quarvel {

// Modal file dialogs over the owner window, or the active one while none is set. The save
// prompt asks nothing before an existing file is replaced.
class FileDialogPrompter final : public FilePrompter {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
    std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;

private:
    QPointer<QWidget> owner_;
};

// Modal warning boxes over the owner window, or the active one while none is set, naming the
// file as the user writes paths. A message shown while the window starts (a tag named on the
// command line that cannot be opened) is attached to the window even before it is active.
class MessageBoxShower final : public MessageShower {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void ShowWarning(const Warning& warning) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace quarvel
