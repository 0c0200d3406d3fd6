#include "cli/Convert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/TagConversion.h"
#include "cli/TagOutcome.h"
#include "cli/UvCheck.h"
#include "platform/FileSystem.h"
#include "reports/FailureText.h"
#include "reports/UvFiguresTable.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {
namespace {

// `buildThreads`: the threads one tag may use for itself.
TagOutcome HandleTag(const std::string& tagPath, const ConvertSettings& settings,
                     int buildThreads) {
    TagOutcome outcome;
    if (ChecksUvLayouts(settings)) {
        CheckOne(tagPath, settings, buildThreads, outcome);
    } else {
        ConvertOne(tagPath, settings, buildThreads, outcome);
    }
    return outcome;
}

// The batch's tags reported so far, for its progress line.
struct BatchTally {
    std::size_t count = 0;
    std::size_t done = 0;
    std::size_t failed = 0;
};

// "quarvel-convert: 2 of 3 tags done, 1 failed"; the failures only once there are any.
std::string ProgressLine(const BatchTally& tally) {
    std::string line = std::string(kProgramName) + ": " + std::to_string(tally.done) + " of " +
                       std::to_string(tally.count) + " tags done";
    if (tally.failed > 0) line += ", " + std::to_string(tally.failed) + " failed";
    return line;
}

// Writes one tag's output and diagnostics, with the batch's progress line after them. The
// progress line shown so far is wiped before anything else is written, to either stream, since
// both may show on the same terminal; it is wiped with spaces rather than a terminal command,
// which every terminal and Windows console understands.
void Report(TagOutcome outcome, BatchTally& tally, const Streams& streams) {
    const bool progress = streams.showProgress && tally.count > 1;
    if (progress && tally.done + tally.failed > 0) {
        WriteText(streams.err, "\r" + std::string(ProgressLine(tally).size(), ' ') + "\r");
    }
    if (!WriteText(streams.out, outcome.standardOutput)) {
        outcome.diagnostics += Diagnostic("standard output: " + std::string(std::strerror(errno)));
        outcome.succeeded = false;
    }
    ++(outcome.succeeded ? tally.done : tally.failed);
    std::string err = std::move(outcome.diagnostics);
    if (progress) {
        err += ProgressLine(tally);
        if (tally.done + tally.failed == tally.count) err += '\n';
    }
    WriteText(streams.err, err);
}

}  // namespace

int ConvertTags(const ConvertSettings& settings, const Streams& streams) {
    const std::size_t count = settings.tags.size();
    const auto jobs = static_cast<std::size_t>(std::clamp<int>(settings.jobs, 1, 1024));
    if (settings.uvStats || settings.uvOverlaps) {
        const std::string header =
            settings.uvStats ? UvStatsHeader(count > 1) : UvOverlapsHeader(count > 1);
        if (!WriteText(streams.out, header)) {
            std::fputs(Diagnostic("standard output: " + std::string(std::strerror(errno))).c_str(),
                       streams.err);
            return kSomeFailed;
        }
    }

    // Listing only reads, and a single tag has nothing to overlap with: both run here. A lone
    // tag's build gets every core; it starts threads only when its text is large.
    // A batch of UV checks checks one page per tag at a time, as many tags as the check's
    // memory budget allows.
    const std::size_t pictureTags =
        ChecksUvLayouts(settings)
            ? static_cast<std::size_t>(UvPageWorkers(settings.uvSize, jobs, static_cast<int>(jobs)))
            : jobs;
    const std::size_t workers = settings.listNames ? 0 : std::min({jobs, count, pictureTags});
    BatchTally tally{count};
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            const int buildThreads = count == 1 ? static_cast<int>(jobs) : 1;
            Report(HandleTag(settings.tags[i], settings, buildThreads), tally, streams);
        }
        return tally.failed == 0 ? kAllConverted : kSomeFailed;
    }

    // A batch: one tag per worker at a time, reported in the order of the command line as soon
    // as it and all before it are done; a reported tag's output is freed.
    std::vector<std::promise<TagOutcome>> promises(count);
    std::vector<std::future<TagOutcome>> outcomes;
    outcomes.reserve(count);
    for (std::promise<TagOutcome>& promise : promises) outcomes.push_back(promise.get_future());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                promises[i].set_value(HandleTag(settings.tags[i], settings, 1));
            } catch (...) {
                promises[i].set_exception(std::current_exception());
            }
        }
    };
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    try {
        for (std::size_t w = 0; w < workers; ++w) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // The threads that did start carry the batch; with none, this thread does.
        if (pool.empty()) work();
    }

    for (std::size_t i = 0; i < count; ++i) {
        TagOutcome outcome;
        try {
            outcome = outcomes[i].get();
        } catch (const std::exception& error) {
            outcome.diagnostics = Diagnostic(DescribeFailure(settings.tags[i], error));
        }
        Report(std::move(outcome), tally, streams);
    }
    return tally.failed == 0 ? kAllConverted : kSomeFailed;
}

}  // namespace quarvel::cli
