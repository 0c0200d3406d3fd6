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

#include "cli/PictureBudget.h"
#include "cli/TextEscapes.h"
#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "frontend/FailureText.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "uvlayout/ForEachIndex.h"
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
    NameLines(std::string& lines, bool escape) : lines_(lines), escape_(escape) {}
    void AddName(const std::string& name) override {
        lines_ += escape_ ? EscapeControlCharacters(name) : name;
        lines_ += '\n';
    }

private:
    std::string& lines_;
    bool escape_;
};

class IgnoreNames final : public NameSink {
public:
    void AddName(const std::string&) override {}
};

// Paths and names in a diagnostic come from outside: their control characters are shown, not
// sent to the terminal.
std::string Diagnostic(const std::string& text) {
    return std::string(kProgramName) + ": " + EscapeControlCharacters(text) + "\n";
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

// A picture needs about 12 bytes a texel while it is drawn and encoded (the coverage, the
// edges, the pixels and the encoder's copies): 800 MB at the largest size. Pages drawn at
// once stay within this.
constexpr std::uint64_t kPictureMemoryBudget = std::uint64_t{2} << 30;

// Real levels have a few dozen lightmaps; a damaged tag can claim millions, and a picture
// each would fill the disk.
constexpr std::int32_t kMaxPicturesPerTag = 4096;

int PageThreads(int jobs, int size, std::int32_t lightmaps) {
    const std::uint64_t perPage =
        static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(size) * 12;
    const auto byMemory =
        static_cast<std::int64_t>(std::max<std::uint64_t>(1, kPictureMemoryBudget / perPage));
    return static_cast<int>(std::min<std::int64_t>({jobs, lightmaps, byMemory}));
}

// Draws, encodes and writes every page's picture, on up to `threads` threads, and returns the
// pages' figures in order. The first failure in lightmap order is thrown once all are done.
std::vector<UvLayoutStats> WritePictures(const LoadedTag& tag, const std::string& folder,
                                         const std::string& stem, int size, int threads) {
    const auto count = static_cast<std::size_t>(tag.set.lightmapCount);
    std::vector<UvLayoutStats> pages(count);
    ForEachIndex(count, threads, [&](std::size_t n) {
        const UvLayoutPage page =
            DrawUvLayout(tag.image, tag.set, static_cast<std::int32_t>(n), size);
        const std::filesystem::path picture =
            PathFromUtf8(folder) / PathFromUtf8(stem + ".lightmap_" + std::to_string(n) + ".png");
        ReplaceFileContents(Utf8FromPath(picture), EncodePng(page.picture));
        pages[n] = page.stats;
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
        if (const std::uint64_t least =
                settings.uvLayoutFolder ? LeastPicturesBytes(tag.set.lightmapCount, settings.uvSize)
                                        : 0;
            least > kMaxPicturesBytes) {
            const int fits =
                LargestSizeWithinBudget(tag.set.lightmapCount, kMinUvSize, settings.uvSize);
            outcome.diagnostics += Diagnostic(
                tagPath + ": the " + std::to_string(tag.set.lightmapCount) + " pictures at " +
                "--uv-size " + std::to_string(settings.uvSize) + " would take at least " +
                std::to_string(least >> 20) + " MiB, more than the 1 GiB --uv-layout writes " +
                "for one tag; choose --uv-size " + std::to_string(fits) + " or smaller");
            return;
        }
        const std::vector<UvLayoutStats> pages =
            settings.uvLayoutFolder
                ? WritePictures(tag, *settings.uvLayoutFolder, UvLayoutFileStem(tagPath),
                                settings.uvSize,
                                PageThreads(threads, settings.uvSize, tag.set.lightmapCount))
                : CheckUvLayouts(tag.image, tag.set, settings.uvSize, threads);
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
            NameLines names(outcome.standardOutput, settings.escapeListedNames);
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
        if (!WriteText(streams.out, StatsHeader(count > 1))) {
            std::fputs(Diagnostic("standard output: " + std::string(std::strerror(errno))).c_str(),
                       streams.err);
            return kSomeFailed;
        }
    }

    // Listing only reads, and a single tag has nothing to overlap with: both run here. A lone
    // tag's build gets every core; it starts threads only when its text is large.
    // A batch of pictures draws one page per tag at a time, as many tags as memory allows.
    const std::size_t pictureTags =
        settings.uvLayoutFolder
            ? static_cast<std::size_t>(PageThreads(static_cast<int>(jobs), settings.uvSize,
                                                   std::numeric_limits<std::int32_t>::max()))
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
