#include "cli/Convert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "frontend/FailureText.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "platform/ForEachIndex.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {
namespace {

// What handling one tag produced, kept until it is that tag's turn to be reported.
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

std::string Diagnostic(const std::string& text) {
    return std::string(kProgramName) + ": " + text + "\n";
}

// ---------------------------------------------------------------------------------------------
// The UV layout check.

constexpr std::string_view kTagSuffix = ".scenario_structure_bsp";

std::string StatsHeader(bool tagColumn) {
    return std::string(tagColumn ? "tag\t" : "") +
           "lightmap\tmaterials\tvertices\ttriangles\tcovered_texels\toverlap_texels\t"
           "overlap_percent\toverlapping_triangles\toutside_uv\tno_uv_triangles\tdegenerate\n";
}

std::string StatsLine(const UvLayoutStats& stats) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%" PRId32 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64
                  "\t%.2f\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\n",
                  stats.lightmap, stats.materials, stats.vertices, stats.triangles,
                  stats.coveredTexels, stats.overlapTexels, stats.overlapPercent,
                  stats.overlappingTriangles, stats.outsideUv, stats.noUvTriangles,
                  stats.degenerate);
    return line;
}

// Real levels have a few dozen lightmaps; a damaged tag can claim millions, and a picture
// each would fill the disk.
constexpr std::int32_t kMaxPicturesPerTag = 4096;

// Draws, encodes and writes every page's picture, as many at once as the UV check's memory
// budget allows on up to `threads` threads, and returns the pages' figures in order. The first
// failure in lightmap order is thrown once all are done.
std::vector<UvLayoutStats> WritePictures(const UvLayoutSource& source, const std::string& folder,
                                         const std::string& stem, int size, int threads) {
    const auto count = static_cast<std::size_t>(source.PageCount());
    std::vector<UvLayoutStats> pages(count);
    ForEachIndex(count, UvPageWorkers(size, count, threads), [&](std::size_t n) {
        const CheckedUvPage page = CheckUvPage(source, static_cast<std::int32_t>(n), {size});
        const std::filesystem::path picture =
            PathFromUtf8(folder) / PathFromUtf8(stem + ".lightmap_" + std::to_string(n) + ".png");
        ReplaceFileContents(Utf8FromPath(picture), EncodePng(UvPicture(page, {})));
        pages[n] = page.Stats();
    });
    return pages;
}

void CheckOne(const std::string& tagPath, const ConvertSettings& settings, int threads,
              TagOutcome& outcome) {
    try {
        IgnoreNames names;
        const LoadedTag tag = LoadTag(tagPath, names);
        if (tag.set.lightmapCount == 0) {
            outcome.diagnostics += Diagnostic(
                tagPath + ": the tag has no lightmaps, so there is no UV layout to check");
            return;
        }
        if (settings.uvLayoutFolder && tag.set.lightmapCount > kMaxPicturesPerTag) {
            outcome.diagnostics +=
                Diagnostic(tagPath + ": the tag claims " + std::to_string(tag.set.lightmapCount) +
                           " lightmaps, more than the " + std::to_string(kMaxPicturesPerTag) +
                           " pictures --uv-layout writes for one tag");
            return;
        }
        const UvLayoutSource source(tag.image, tag.set, threads);
        const std::vector<UvLayoutStats> pages =
            settings.uvLayoutFolder
                ? WritePictures(source, *settings.uvLayoutFolder, UvLayoutFileStem(tagPath),
                                settings.uvSize, threads)
                : CheckUvLayouts(source, {settings.uvSize}, threads);
        if (settings.uvStats) {
            const bool tagColumn = settings.tags.size() > 1;
            for (const UvLayoutStats& stats : pages) {
                if (tagColumn) outcome.standardOutput += tagPath + "\t";
                outcome.standardOutput += StatsLine(stats);
            }
        }
        outcome.succeeded = true;
    } catch (const std::exception& error) {
        outcome.diagnostics += Diagnostic(DescribeFailure(tagPath, error));
    }
}

// ---------------------------------------------------------------------------------------------
// Converting and listing.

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
            outcome.diagnostics +=
                Diagnostic(tagPath + ": the tag has no lightmaps, so there is nothing to convert");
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

bool WriteAll(std::FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

// Writes one tag's output and diagnostics, with the batch's progress line after them.
bool Report(TagOutcome outcome, std::size_t index, std::size_t count, const Streams& streams) {
    if (!WriteAll(streams.out, outcome.standardOutput)) {
        outcome.diagnostics += Diagnostic("standard output: " + std::string(std::strerror(errno)));
        outcome.succeeded = false;
    }
    const bool progress = streams.showProgress && count > 1;
    if (progress) std::fputs("\r\033[K", streams.err);
    std::fputs(outcome.diagnostics.c_str(), streams.err);
    if (progress) {
        std::fprintf(streams.err, "%s: %zu of %zu tags done", kProgramName, index + 1, count);
        if (index + 1 == count) std::fputc('\n', streams.err);
    }
    std::fflush(streams.err);
    return outcome.succeeded;
}

}  // namespace

std::string UvLayoutFileStem(const std::string& tagPath) {
    std::string name = Utf8FromPath(PathFromUtf8(tagPath).filename());
    if (name.size() > kTagSuffix.size() &&
        std::string_view(name).substr(name.size() - kTagSuffix.size()) == kTagSuffix) {
        name.resize(name.size() - kTagSuffix.size());
    }
    return name;
}

int ConvertTags(const ConvertSettings& settings, const Streams& streams) {
    const std::size_t count = settings.tags.size();
    const auto jobs = static_cast<std::size_t>(std::clamp<int>(settings.jobs, 1, 1024));
    if (settings.uvStats) {
        if (!WriteAll(streams.out, StatsHeader(count > 1))) {
            std::fputs(Diagnostic("standard output: " + std::string(std::strerror(errno))).c_str(),
                       streams.err);
            return kSomeFailed;
        }
    }

    // Listing only reads, and a single tag has nothing to overlap with: both run here. A lone
    // tag's build gets every core; it starts threads only when its text is large.
    // A batch of pictures draws one page per tag at a time, as many tags as memory allows.
    const std::size_t pictureTags =
        ChecksUvLayouts(settings)
            ? static_cast<std::size_t>(UvPageWorkers(settings.uvSize, jobs, static_cast<int>(jobs)))
            : jobs;
    const std::size_t workers = settings.listNames ? 0 : std::min({jobs, count, pictureTags});
    if (workers <= 1) {
        bool allSucceeded = true;
        for (std::size_t i = 0; i < count; ++i) {
            const int buildThreads = count == 1 ? static_cast<int>(jobs) : 1;
            allSucceeded =
                Report(HandleTag(settings.tags[i], settings, buildThreads), i, count, streams) &&
                allSucceeded;
        }
        return allSucceeded ? kAllConverted : kSomeFailed;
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

    bool allSucceeded = true;
    for (std::size_t i = 0; i < count; ++i) {
        TagOutcome outcome;
        try {
            outcome = outcomes[i].get();
        } catch (const std::exception& error) {
            outcome.diagnostics = Diagnostic(DescribeFailure(settings.tags[i], error));
        }
        allSucceeded = Report(std::move(outcome), i, count, streams) && allSucceeded;
    }
    return allSucceeded ? kAllConverted : kSomeFailed;
}

}  // namespace quarvel::cli
