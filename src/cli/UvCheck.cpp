#include "cli/UvCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "cli/PictureBudget.h"
#include "frontend/FailureText.h"
#include "frontend/UvFiguresTable.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "platform/ForEachIndex.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {
namespace {

constexpr std::string_view kTagSuffix = ".scenario_structure_bsp";

// Real levels have a few dozen lightmaps; a damaged tag can claim millions, and a picture
// each would fill the disk.
constexpr std::int32_t kMaxPicturesPerTag = 4096;

// Draws, encodes and writes every page's picture, as many at once as the UV check's memory
// budget allows on up to `threads` threads, and returns the pages' figures in order. The first
// failure in lightmap order is thrown once all are done.
std::vector<UvLayoutStats> WritePictures(const UvLayoutSource& source, const std::string& folder,
                                         const std::string& stem, const UvCheckOptions& options,
                                         const UvPictureView& view, int threads) {
    const int size = options.size;
    const auto count = static_cast<std::size_t>(source.PageCount());
    std::vector<UvLayoutStats> pages(count);
    ForEachIndex(count, UvPageWorkers(size, count, threads), [&](std::size_t n) {
        const CheckedUvPage page = CheckUvPage(source, static_cast<std::int32_t>(n), options);
        const std::filesystem::path picture =
            PathFromUtf8(folder) / PathFromUtf8(stem + ".lightmap_" + std::to_string(n) + ".png");
        ReplaceFileContents(Utf8FromPath(picture), EncodePng(UvPicture(page, view)));
        pages[n] = page.Stats();
    });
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
        const UvLayoutSource source(tag.image, tag.set, threads);
        const UvCheckOptions options{settings.uvSize, settings.uvPadding};
        const std::vector<UvLayoutStats> pages =
            settings.uvLayoutFolder
                ? WritePictures(source, *settings.uvLayoutFolder, UvLayoutFileStem(tagPath),
                                options, PictureView(settings), threads)
                : CheckUvLayouts(source, options, threads);
        if (settings.uvStats) {
            const std::string tagField = settings.tags.size() > 1 ? TsvField(tagPath) : "";
            for (const UvLayoutStats& stats : pages) {
                outcome.standardOutput += UvStatsLine(stats, tagField);
            }
        }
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
