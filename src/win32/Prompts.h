#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "frontend/WindowCommands.h"

namespace quarvel {

// The filter of a common file dialog: description and pattern, each ended by a NUL, and a
// second NUL after the last pair. Any NUL inside the texts would end the filter early, so
// such a text is cut there.
std::wstring FilterText(const FileFilter& filter);

// The common dialogs of comdlg32, owned by the main window. The open prompt does not insist
// that the file exists (Quarvel's own message then names it) and the save prompt does not ask
// before replacing a file.
class DialogPrompter final : public FilePrompter {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    std::optional<std::string> AskOpen(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;
    std::optional<std::string> AskSave(const std::string& title, const FileFilter& filter,
                                       const std::string& initialName) override;

private:
    HWND owner_ = nullptr;
};

// Warnings as message boxes over the main window.
class MessageBoxShower final : public MessageShower {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    void ShowWarning(const Warning& warning) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace quarvel
