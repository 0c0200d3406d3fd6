#include "cli/Convert.h"

#include <algorithm>
#include <atomic>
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
#include "frontend/FailureText.h"
#include "frontend/UvFiguresTable.h"
#include "platform/FileSystem.h"
#include "platform/MemoryBudget.h"

namespace quarvel::cli {
namespace {

// Handles tag `index` of the settings within its share of the batch's memory, which it gives
// back when done; `threads`: the threads the tag may use for itself.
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

std::string ProgressLine(std::size_t done, std::size_t count) {
    return std::string(kProgramName) + ": " + std::to_string(done) + " of " +
           std::to_string(count) + " tags done";
}

// Writes one tag's output and diagnostics, with the batch's progress line after them. The
// line before is wiped with spaces rather than a terminal command, which every terminal and
// Windows console understands.
bool Report(TagOutcome outcome, std::size_t index, std::size_t count, const Streams& streams) {
    if (!WriteText(streams.out, outcome.standardOutput)) {
        outcome.diagnostics += Diagnostic("standard output: " + std::string(std::strerror(errno)));
        outcome.succeeded = false;
    }
    std::string err;
    const bool progress = streams.showProgress && count > 1;
    if (progress && index > 0) {
        err = "\r" + std::string(ProgressLine(index, count).size(), ' ') + "\r";
    }
    err += outcome.diagnostics;
    if (progress) {
        err += ProgressLine(index + 1, count);
        if (index + 1 == count) err += '\n';
    }
    WriteText(streams.err, err);
    return outcome.succeeded;
}

// A tag's report once every tag before it has been reported: the text it kept and any failure
// to write what it streamed first.
bool ReportInTurn(TagOutcome outcome, std::size_t index, std::size_t count, OrderedOutput& output,
                  const Streams& streams) {
    output.Turn(index);
    if (const std::string failure = output.Failure(index); !failure.empty()) {
        outcome.diagnostics = Diagnostic("standard output: " + failure) + outcome.diagnostics;
        outcome.succeeded = false;
    }
    const bool succeeded = Report(std::move(outcome), index, count, streams);
    output.Turn(index + 1);
    return succeeded;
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
    // check's own budget allows. Listing only reads: it runs here.
    MemoryBudget budget(kBatchBudgetBytes);
    OrderedOutput output(streams.out, count);
    const std::size_t workers = settings.listNames ? 0 : std::min(jobs, count);
    if (workers <= 1) {
        bool allSucceeded = true;
        for (std::size_t i = 0; i < count; ++i) {
            const int threads = count == 1 ? static_cast<int>(jobs) : 1;
            allSucceeded = ReportInTurn(HandleTag(settings, budget.Join(), threads, output), i,
                                        count, output, streams) &&
                           allSucceeded;
        }
        return allSucceeded ? kAllConverted : kSomeFailed;
    }

    // A batch: one tag per worker at a time, taken in order as the budget admits it, reported
    // in the order of the command line as soon as it and all before it are done; a reported
    // tag's output is freed.
    std::vector<std::promise<TagOutcome>> promises(count);
    std::vector<std::future<TagOutcome>> outcomes;
    outcomes.reserve(count);
    for (std::promise<TagOutcome>& promise : promises) outcomes.push_back(promise.get_future());
    std::atomic<bool> finished{false};
    const auto work = [&] {
        while (!finished) {
            MemoryBudget::Share share = budget.Join();
            const std::size_t i = share.Job();
            if (i >= count) {
                finished = true;
                return;
            }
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

    bool allSucceeded = true;
    for (std::size_t i = 0; i < count; ++i) {
        TagOutcome outcome;
        try {
            outcome = outcomes[i].get();
        } catch (const std::exception& error) {
            outcome.diagnostics = Diagnostic(DescribeFailure(settings.tags[i], error));
        }
        allSucceeded = ReportInTurn(std::move(outcome), i, count, output, streams) && allSucceeded;
    }
    return allSucceeded ? kAllConverted : kSomeFailed;
}

}  // namespace quarvel::cli
