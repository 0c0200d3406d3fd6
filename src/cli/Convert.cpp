#include "cli/Convert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/ObjFile.h"
#include "frontend/FailureText.h"
#include "export/ObjText.h"
#include "loader/LoadedTag.h"

namespace quarvel::cli {
namespace {

// What converting one tag produced, kept until it is that tag's turn to be reported.
struct TagOutcome {
    std::string standardOutput;
    std::string diagnostics;
    bool succeeded = false;
};

class NameLines final : public NameSink {
public:
    explicit NameLines(std::string& lines) : lines_(lines) {}
    void AddName(const std::string& name) override {
        lines_ += name;
        lines_ += '\n';
    }

private:
    std::string& lines_;
};

class IgnoreNames final : public NameSink {
public:
    void AddName(const std::string&) override {}
};

std::string Diagnostic(const std::string& text) { return std::string(kProgramName) + ": " + text + "\n"; }

void ConvertOne(const std::string& tagPath, const ConvertSettings& settings, int buildThreads,
                TagOutcome& outcome) {
    try {
        if (settings.listNames) {
            NameLines names(outcome.standardOutput);
            LoadTag(tagPath, names);
            outcome.succeeded = true;
            return;
        }
        IgnoreNames names;
        const LoadedTag tag = LoadTag(tagPath, names);
        if (tag.set.lightmapCount == 0) {
            outcome.diagnostics += Diagnostic(tagPath + ": the tag has no lightmaps, so there is nothing to convert");
            return;
        }
        NoProgress progress;
        ObjText obj = BuildObjText(tag.image, tag.set, progress, buildThreads);
        if (settings.output == "-") {
            outcome.standardOutput = std::move(obj.text);
        } else {
            SaveObjFile(settings.output.value_or(tagPath), obj.text);
        }
        if (const std::string leftOut = LinesLeftOutText(obj, tag.image); !leftOut.empty()) {
            outcome.diagnostics += Diagnostic("warning: " + tagPath + ": " + leftOut);
        }
        outcome.succeeded = true;
    } catch (const std::exception& error) {
        outcome.diagnostics += Diagnostic(DescribeFailure(tagPath, error));
    }
}

bool WriteAll(std::FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

}  // namespace

int ConvertTags(const ConvertSettings& settings, const Streams& streams) {
    const std::size_t count = settings.tags.size();
    const auto workers = static_cast<std::size_t>(std::clamp<int>(settings.jobs, 1, 1024));
    // One tag gets every core for its build; a batch gets one core per tag.
    const int buildThreads = count == 1 ? static_cast<int>(workers) : 1;

    std::vector<TagOutcome> outcomes(count);
    std::vector<char> done(count, 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};

    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            TagOutcome outcome;
            ConvertOne(settings.tags[i], settings, buildThreads, outcome);
            std::lock_guard lock(mutex);
            outcomes[i] = std::move(outcome);
            done[i] = 1;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    for (std::size_t w = 0; w < std::min(workers, count); ++w) pool.emplace_back(work);

    // Report in the order of the command line, each tag as soon as it and all before it are
    // done; memory for a finished tag's text is freed once reported.
    bool allSucceeded = true;
    for (std::size_t i = 0; i < count; ++i) {
        TagOutcome outcome;
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
            outcome = std::move(outcomes[i]);
        }
        if (!WriteAll(streams.out, outcome.standardOutput)) {
            outcome.diagnostics += Diagnostic("standard output: " + std::string(std::strerror(errno)));
            outcome.succeeded = false;
        }
        if (streams.showProgress && count > 1) std::fputs("\r\033[K", streams.err);
        std::fputs(outcome.diagnostics.c_str(), streams.err);
        if (streams.showProgress && count > 1) {
            std::fprintf(streams.err, "%s: %zu of %zu tags done", kProgramName, i + 1, count);
            if (i + 1 == count) std::fputc('\n', streams.err);
        }
        std::fflush(streams.err);
        allSucceeded = allSucceeded && outcome.succeeded;
    }
    return allSucceeded ? kAllConverted : kSomeFailed;
}

}  // namespace quarvel::cli
