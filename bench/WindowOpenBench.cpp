// Opening a tag of millions of material names in the window: the time from the open prompt's
// return until the window is idle and drawn, and the peak memory of the process.
//
//   QT_QPA_PLATFORM=offscreen quarvel_window_open_bench [NAMES...]   default 1000000 4000000
//
// The tags are the hostile shape: one lightmap that claims NAMES materials whose records lie
// past the end of a file of about a kilobyte, so every name is "g_". Each run is a fresh
// process, so its peak resident size belongs to that open alone; it is compared with the
// loader alone (LoadTag, no window) on the same tag.

#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/TagBuilder.h"
#include "frontend/WindowCommands.h"
#include "loader/LoadedTag.h"
#include "ui/Application.h"
#include "ui/frmMain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) return std::atof(line.c_str() + field.size() + 1) * 1024;
    }
    return 0;
}

// Answers the open prompt with the tag and notes when it returned.
class TimedPrompter final : public quarvel::FilePrompter {
public:
    explicit TimedPrompter(std::string path) : path_(std::move(path)) {}
    Clock::time_point returned;
    std::optional<std::string> AskOpen(const std::string&, const quarvel::FileFilter&,
                                       const std::string&) override {
        returned = Clock::now();
        return path_;
    }
    std::optional<std::string> AskSave(const std::string&, const quarvel::FileFilter&,
                                       const std::string&) override {
        return std::nullopt;
    }

private:
    std::string path_;
};

class CountedWarnings final : public quarvel::MessageShower {
public:
    int count = 0;
    void ShowWarning(const quarvel::Warning& warning) override {
        ++count;
        std::fprintf(stderr, "warning: %s %s: %s\n", warning.text.c_str(), warning.path.c_str(),
                     warning.reason.c_str());
    }
};

struct Figures {
    double seconds = 0;
    double peakBytes = 0;
    long rows = 0;
};

// In a child process: the window, File > Open..., then every pending event and a full paint.
Figures OpenInWindow(const std::string& tagPath) {
    // The offscreen platform's notes (no window system to size the window) are not results.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int argc = 1;
    char name[] = "quarvel_window_open_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    quarvel::SetUpApplication(app);
    TimedPrompter prompter(tagPath);
    CountedWarnings warnings;
    quarvel::frmMain window(prompter, warnings);
    window.show();
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    while (events->processEvents(QEventLoop::AllEvents)) {
    }

    window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    while (events->processEvents(QEventLoop::AllEvents)) {
    }
    (void)window.grab();  // draws the list's visible rows
    const Clock::time_point idle = Clock::now();

    Figures figures;
    figures.seconds = std::chrono::duration<double>(idle - prompter.returned).count();
    figures.peakBytes = StatusBytes("VmHWM");
    figures.rows = window.findChild<QListView*>(QStringLiteral("List1"))->model()->rowCount();
    if (warnings.count > 0) figures.rows = -1;
    return figures;
}

Figures LoadAlone(const std::string& tagPath) {
    const Clock::time_point start = Clock::now();
    quarvel::NoNames names;
    const quarvel::LoadedTag tag = quarvel::LoadTag(tagPath, names);
    Figures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.peakBytes = StatusBytes("VmHWM");
    figures.rows = tag.set.totalMaterialCount;
    return figures;
}

// Runs the measurement in a fresh process and reads its figures back through a pipe.
Figures InChild(Figures (*measure)(const std::string&), const std::string& tagPath) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(2);
    // The child would otherwise inherit the table printed so far, still in the buffer when the
    // output is a file, and Qt flushes it there once more.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const Figures figures = measure(tagPath);
        if (::write(pipeEnds[1], &figures, sizeof figures) != sizeof figures) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Figures figures;
    const bool read = ::read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the measuring process failed\n");
        std::exit(1);
    }
    return figures;
}

std::string WriteTag(std::uint32_t names) {
    quarvel::fixture::Tag tag;
    tag.lightmaps.push_back(quarvel::fixture::Lightmap{{}, names});
    const std::vector<std::uint8_t> bytes = quarvel::fixture::BuildTagBytes(tag);
    const fs::path path = fs::temp_directory_path() /
                          ("quarvel-names-" + std::to_string(names) + ".scenario_structure_bsp");
    quarvel::fixture::WriteFile(path.string(), bytes);
    return path.string();
}

void Report(const char* what, std::uint32_t names, std::vector<Figures> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    const double peak =
        std::max_element(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) {
            return a.peakBytes < b.peakBytes;
        })->peakBytes;
    std::printf("| %s | %u | %ld | %.3f | %.3f | %.3f | %.0f |\n", what, names, runs[0].rows,
                runs[0].seconds, runs[runs.size() / 2].seconds, runs.back().seconds, peak / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint32_t> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(static_cast<std::uint32_t>(std::atol(argv[i])));
    if (counts.empty()) counts = {1'000'000, 4'000'000};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::printf("| measured | names | rows | min s | median s | max s | peak MB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::uint32_t names : counts) {
        const std::string tag = WriteTag(names);
        std::vector<Figures> loads, opens;
        for (int run = 0; run < kRuns; ++run) loads.push_back(InChild(LoadAlone, tag));
        for (int run = 0; run < kRuns; ++run) opens.push_back(InChild(OpenInWindow, tag));
        Report("LoadTag alone", names, loads);
        Report("window open", names, opens);
        fs::remove(tag);
    }
    return 0;
}
