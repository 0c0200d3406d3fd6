#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace quarvel {

class FilePrompter;

// The one file dialog object of the window: it serves both prompts and remembers the name
// chosen last in either, which the next prompt offers as its initial name.
class CommonDialog : public QObject {
    Q_OBJECT
public:
    CommonDialog(FilePrompter& prompter, QObject* parent);

    // The path chosen in this prompt, or nullopt when it was cancelled; a name kept from an
    // earlier prompt never counts as a choice.
    std::optional<QString> ShowOpen(const QString& title, const QString& filter);
    std::optional<QString> ShowSave(const QString& title, const QString& filter);

    // The name chosen last, empty before the first choice.
    const QString& FileName() const { return fileName_; }

private:
    std::optional<QString> Keep(std::optional<QString> chosen);

    FilePrompter& prompter_;
    QString fileName_;
};

}  // namespace quarvel
