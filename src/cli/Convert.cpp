#include "cli/Convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/BudgetedLoad.h"
#include "cli/OrderedOutput.h"
#include "cli/TagConversion.h"
#include "cli/TagOutcome.h"
#include "cli/UvCheck.h"
#include "platform/FileSystem.h"
#include "platform/FreedMemory.h"
#include "platform/MemoryBudget.h"
#include "reports/FailureText.h"
#include "reports/UvFiguresTable.h"

namespace quarvel::cli {
namespace {

// Handles tag share.Job() of the settings within its share of the batch's memory, which it
// gives back when done; `threads`: the threads the tag may use for itself.
TagOutcome HandleTag(const ConvertSettings& settings, MemoryBudget::Share share, int threads,
                     OrderedOutput& output) {
    const std::size_t index = share.Job();
    TagOutcome outcome;
    const TagJob job{threads, &share,
                     [&output, index](std::string_view text) { output.Write(index, text); }};
    if (ChecksUvLayouts(settings)) {
        CheckOne(settings.tags[index], settings, job, outcome);
    } else {
        ConvertOne(settings.tags[index], settings, job, outcome);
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

// A tag's report once every tag before it has been reported: first what it wrote while it was
// not its turn, and any failure to write what it streamed on its turn.
void ReportInTurn(TagOutcome outcome, std::size_t index, OrderedOutput& output, BatchTally& tally,
                  const Streams& streams) {
    outcome.standardOutput = output.Take(index) + outcome.standardOutput;
    if (const std::string failure = output.Failure(index); !failure.empty()) {
        outcome.diagnostics = Diagnostic("standard output: " + failure) + outcome.diagnostics;
        outcome.succeeded = false;
    }
    Report(std::move(outcome), tally, streams);
    output.Turn(index + 1);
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

    // One plan for tags x pages x threads: the tags in flight share one memory budget (each
    // takes its estimate before it holds it, the oldest always runs), one thread each in a
    // batch; a lone tag gets every thread and runs its pages side by side as far as the UV
    // check's own budget allows. Listing only reads: it runs here. A tag's rows go out as they
    // are known on its turn, unless a progress line shares the terminal: then at its report.
    MemoryBudget budget(kBatchBudgetBytes);
    BatchTally tally{count};
    OrderedOutput output(streams.out, count, !(streams.showProgress && count > 1));
    const std::size_t workers = settings.listNames ? 0 : std::min(jobs, count);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            const int threads = count == 1 ? static_cast<int>(jobs) : 1;
            ReportInTurn(HandleTag(settings, budget.Join(), threads, output), i, output, tally,
                         streams);
        }
        return tally.failed == 0 ? kAllConverted : kSomeFailed;
    }

    // A batch: one tag per worker at a time, taken in order as the budget admits it, reported
    // in the order of the command line as soon as it and all before it are done; a reported
    // tag's output is freed, and a finished tag's memory given back.
    GiveBackFreedMemory();
    std::vector<std::promise<TagOutcome>> promises(count);
    std::vector<std::future<TagOutcome>> outcomes;
    outcomes.reserve(count);
    for (std::promise<TagOutcome>& promise : promises) outcomes.push_back(promise.get_future());
    const auto work = [&] {
        for (;;) {
            MemoryBudget::Share share = budget.Join();
            const std::size_t i = share.Job();
            if (i >= count) return;
            try {
                promises[i].set_value(HandleTag(settings, std::move(share), 1, output));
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
        ReportInTurn(std::move(outcome), i, output, tally, streams);
    }
    return tally.failed == 0 ? kAllConverted : kSomeFailed;
}

}  // namespace quarvel::cli
