#pragma once

#include <QString>
#include <optional>

namespace quarvel {

// The file prompts the window shows, behind an interface so that tests can answer them.
class FilePrompter {
public:
    virtual ~FilePrompter() = default;
    // The full path the user chose, or nullopt when the prompt was cancelled.
    virtual std::optional<QString> AskOpen(const QString& title, const QString& filter,
                                           const QString& initialName) = 0;
    virtual std::optional<QString> AskSave(const QString& title, const QString& filter,
                                           const QString& initialName) = 0;
};

// What went wrong, and with which file when one is involved (path and reason are then set).
struct Warning {
    QString text;
    QString path;
    QString reason;
};

// The window's warnings, behind an interface so that tests can read them instead of a
// modal box.
class MessageShower {
public:
    virtual ~MessageShower() = default;
    virtual void ShowWarning(const Warning& warning) = 0;
};

// Modal file dialogs over the active window. The save prompt asks nothing before an existing
// file is replaced.
class FileDialogPrompter final : public FilePrompter {
public:
    std::optional<QString> AskOpen(const QString& title, const QString& filter,
                                   const QString& initialName) override;
    std::optional<QString> AskSave(const QString& title, const QString& filter,
                                   const QString& initialName) override;
};

// Modal warning boxes over the active window, naming the file as the user writes paths.
class MessageBoxShower final : public MessageShower {
public:
    void ShowWarning(const Warning& warning) override;
};

}  // namespace quarvel
