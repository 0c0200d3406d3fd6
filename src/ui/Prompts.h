#pragma once

#include <QString>
#include <optional>
#include <string>

#include "frontend/WindowCommands.h"

class QProgressBar;

// The Qt side of what the window's commands talk to: file dialogs, message boxes and the bar.

namespace quarvel {

// The core takes paths as UTF-8 (platform/FileSystem.h), the encoding QFile gives names on the
// systems this window is built for; Qt shows them as QString.
std::string FileSystemPath(const QString& path);
QString DisplayPath(const std::string& path);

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

// Hands each report to the bar at once; the bar is never reset afterwards.
class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    QProgressBar& bar_;
};

}  // namespace quarvel
