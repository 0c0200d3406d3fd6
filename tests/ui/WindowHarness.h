#pragma once

// The Qt window with scripted prompts, shown offscreen, and a temporary folder for its files:
// what every test of the Qt windows starts from.

#include <QAbstractItemModel>
#include <QAction>
#include <QGuiApplication>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "fixture/TagBuilder.h"
#include "fixture/TempFolder.h"
#include "frontend/ScriptedWindow.h"
#include "platform/FileSystem.h"
#include "ui/PathText.h"
#include "ui/frmMain.h"

namespace quarvel::testing {

struct Harness {
    explicit Harness(MeshBuilder buildMesh = DefaultMeshBuilder())
        : window(prompter, messages, std::move(buildMesh)) {
        // The offscreen platform has no window system to hand the fixed size to, and says so.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        }
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("window not exposed");
    }
    ~Harness() {
        // Every prompt was scripted, and every scripted answer was asked for.
        if (prompter.unexpected != 0 || !prompter.answers.empty()) {
            qWarning("unexpected prompts: %d, unused answers: %zu", prompter.unexpected,
                     prompter.answers.size());
            QTest::qFail("the prompts did not follow the script", __FILE__, __LINE__);
        }
    }

    template <typename Control>
    Control& Get(const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (!control) throw std::logic_error(std::string("no control named ") + name);
        return *control;
    }
    QListView& List() { return Get<QListView>("List1"); }
    QProgressBar& Bar() { return Get<QProgressBar>("ProgressBar1"); }
    int Rows() { return List().model()->rowCount(); }

    QStringList Names() {
        QStringList names;
        const QAbstractItemModel& model = *List().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            names << model.data(model.index(row, 0)).toString();
        }
        return names;
    }

    void Open(std::optional<QString> answer) {
        prompter.answers.push_back(answer ? std::optional(FileSystemPath(*answer)) : std::nullopt);
        Get<QAction>("mnuFileOpen").trigger();
    }
    void Convert(std::optional<QString> answer) {
        prompter.answers.push_back(answer ? std::optional(FileSystemPath(*answer)) : std::nullopt);
        ClickConvert();
    }
    void ClickConvert() { QTest::mouseClick(&Get<QPushButton>("Command1"), Qt::LeftButton); }

    ScriptedPrompter prompter;
    RecordedWarnings messages;
    frmMain window;
};

// A temporary folder for a test's tags and meshes, removed after it whatever happens.
class TagFolder {
public:
    bool IsValid() const { return std::filesystem::is_directory(dir_.path()); }
    QString InDir(const QString& name) const {
        return QString::fromStdString(dir_ / FileSystemPath(name));
    }
    QString WriteTag(const QString& name, const fixture::Tag& tag) const {
        return QString::fromStdString(fixture::WriteTag(dir_, FileSystemPath(name), tag));
    }
    QString Path() const { return QString::fromStdString(Utf8FromPath(dir_.path())); }

private:
    fixture::TempFolder dir_;
};

}  // namespace quarvel::testing
