#include "cli/UvCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/PictureBudget.h"
#include "cli/TextEscapes.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "platform/ForEachIndex.h"
#include "reports/FailureText.h"
#include "reports/UvFiguresTable.h"
#include "text/Names.h"
#include "uvlayout/UvLayout.h"
#include "uvlayout/UvPictureWorkshop.h"

namespace quarvel::cli {
namespace {

// What checking every page one at a time gives: the figures, and each page's lines of the
// --overlaps table when asked for.
struct CheckedPages {
    std::vector<UvLayoutStats> stats;
    std::vector<std::string> overlapLines;
};

// Checks every page on its own, as many at once as the UV check's memory budget allows on up
// to `threads` threads: writes its picture into `folder` when given, and its overlap pairs
// with `tagField` when `overlaps`. The first failure in lightmap order is thrown once all are
// done.
CheckedPages CheckPages(const UvLayoutSource& source, const std::optional<std::string>& folder,
                        const std::string& stem, const UvCheckOptions& options,
                        const UvPictureView& view, bool overlaps, const std::string& tagField,
                        int threads) {
    const auto count = static_cast<std::size_t>(source.PageCount());
    CheckedPages pages{std::vector<UvLayoutStats>(count),
                       std::vector<std::string>(overlaps ? count : 0)};
    const int workers = UvPageWorkers(options.size, count, threads);
    // A page's picture and its PNG are also made in bands of rows, on the threads the pages
    // leave idle: with as many pages as threads each page's stages stay on its own worker,
    // as every thread started for a stage costs more than its share of the bands there.
    const int bandThreads = std::max(1, threads / std::max(workers, 1));
    // The pictures wait beside their places until all are written, so a failed tag (a full
    // disk) leaves none of its pictures.
    std::vector<StagedFile> pictures(folder ? count : 0);
    UvPictureWorkshop workshop(options.size);
    try {
        ForEachIndex(count, workers, [&](std::size_t n) {
            const auto lightmap = static_cast<std::int32_t>(n);
            const CheckedUvPage page = CheckUvPage(source, lightmap, options);
            if (folder) {
                const std::filesystem::path picture =
                    PathFromUtf8(*folder) /
                    PathFromUtf8(UvPictureName(stem, static_cast<std::int64_t>(n)));
                workshop.Save(page, view, bandThreads, [&](std::string_view png) {
                    pictures[n] = StageFileContents(Utf8FromPath(picture), png);
                });
            }
            if (overlaps)
                pages.overlapLines[n] = UvOverlapsLines(lightmap, UvOverlapPairs(page), tagField);
            pages.stats[n] = page.Stats();
        });
        for (StagedFile& picture : pictures) {
            CommitStagedFile(picture);
            picture = {};
        }
    } catch (...) {
        for (const StagedFile& picture : pictures) DiscardStagedFile(picture);
        throw;
    }
    return pages;
}

// The pictures show the legend strip below the page; --uv-view density fills the triangles with
// the density heat map, over which only the overlaps are marked.
UvPictureView PictureView(const ConvertSettings& settings) {
    UvPictureView view;
    view.legend = true;
    view.density = settings.uvDensityView;
    view.bleed = !settings.uvDensityView;
    return view;
}

}  // namespace

void CheckOne(const std::string& tagPath, const ConvertSettings& settings, int threads,
              TagOutcome& outcome) {
    try {
        NoNames names;
        const LoadedTag tag = LoadTag(tagPath, names);
        if (tag.set.lightmapCount == 0) {
            outcome.diagnostics += Diagnostic(tagPath + ": " + NoLightmapsReason(tag.image) +
                                              ", so there is no UV layout to check");
            return;
        }
        if (settings.uvLayoutFolder && tag.set.lightmapCount > kMostLevelPages) {
            outcome.diagnostics +=
                Diagnostic(tagPath + ": the tag claims " + std::to_string(tag.set.lightmapCount) +
                           " lightmaps, more than the " + std::to_string(kMostLevelPages) +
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
        const UvLayoutSource source(tag.image, tag.set, threads);
        const UvCheckOptions options{settings.uvSize, settings.uvPadding};
        const std::string tagField = settings.tags.size() > 1 ? TsvField(tagPath) : "";
        if (settings.uvLayoutFolder) MakeFolder(*settings.uvLayoutFolder);
        const CheckedPages pages =
            settings.uvLayoutFolder || settings.uvOverlaps
                ? CheckPages(source, settings.uvLayoutFolder, UvLayoutFileStem(tagPath), options,
                             PictureView(settings), settings.uvOverlaps, tagField, threads)
                : CheckedPages{CheckUvLayouts(source, options, threads), {}};
        if (settings.uvStats) {
            for (const UvLayoutStats& stats : pages.stats) {
                outcome.standardOutput += UvStatsLine(stats, tagField);
            }
        }
        for (const std::string& lines : pages.overlapLines) outcome.standardOutput += lines;
        if (settings.escapeOutput) outcome.standardOutput = EscapeTableText(outcome.standardOutput);
        outcome.succeeded = true;
    } catch (const std::exception& error) {
        outcome.diagnostics += Diagnostic(DescribeFailure(tagPath, error));
    }
}

std::string UvLayoutFileStem(const std::string& tagPath) {
    std::string name = Utf8FromPath(PathFromUtf8(tagPath).filename());
    if (name.size() > kTagSuffix.size() &&
        std::string_view(name).substr(name.size() - kTagSuffix.size()) == kTagSuffix) {
        name.resize(name.size() - kTagSuffix.size());
    }
    return name;
}

}  // namespace quarvel::cli
