#include "cli/UvCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/BudgetedLoad.h"
#include "cli/PictureBudget.h"
#include "frontend/FailureText.h"
#include "frontend/UvFiguresTable.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "uvlayout/EncodePng.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {
namespace {

constexpr std::string_view kTagSuffix = ".scenario_structure_bsp";

// Real levels have a few dozen lightmaps; a damaged tag can claim millions, and a picture
// each would fill the disk.
constexpr std::int32_t kMaxPicturesPerTag = 4096;

// What a row of the --stats table takes at most while it waits for its tag's turn.
constexpr std::uint64_t kStatsRowBytes = 192;

// What each checked page gives: its picture written into `folder` when given, its --stats row
// and its --overlaps lines (with `tagField`) as text.
struct PageWork {
    const ConvertSettings& settings;
    std::string stem;
    UvPictureView view;
    std::string tagField;
    int bandThreads = 1;

    std::string operator()(const CheckedUvPage& page) const {
        const std::int32_t lightmap = page.Stats().lightmap;
        if (settings.uvLayoutFolder) {
            const std::filesystem::path picture =
                PathFromUtf8(*settings.uvLayoutFolder) /
                PathFromUtf8(stem + ".lightmap_" + std::to_string(lightmap) + ".png");
            ReplaceFileContents(Utf8FromPath(picture), EncodePng(UvPicture(page, view, bandThreads),
                                                                 kDefaultPngLevel, bandThreads));
        }
        std::string text;
        if (settings.uvStats) text += UvStatsLine(page.Stats(), tagField);
        if (settings.uvOverlaps) text += UvOverlapsLines(lightmap, UvOverlapPairs(page), tagField);
        return text;
    }
};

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

void CheckOne(const std::string& tagPath, const ConvertSettings& settings, const TagJob& job,
              TagOutcome& outcome) {
    try {
        NoNames names;
        const LoadedTag tag = LoadWithinShare(tagPath, names, *job.share);
        if (tag.set.lightmapCount == 0) {
            outcome.diagnostics += Diagnostic(tagPath + ": " + NoLightmapsReason(tag.image) +
                                              ", so there is no UV layout to check");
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
        // One plan for the pages: as many side by side as the threads and the check's budget
        // allow, the batch's share taken for them first.
        const bool keep = settings.uvLayoutFolder || settings.uvOverlaps;
        const UvTagCost cost = UvCheckCost(tag.image, tag.set);
        RefuseBeyondUvBudget(cost, settings.uvSize, keep, false);
        const int pages =
            UvPagesAtOnce(cost, settings.uvSize, keep, tag.set.lightmapCount, job.threads, false);
        job.share->Grow(UvCheckBytes(cost, settings.uvSize, keep, pages, false) +
                        static_cast<std::uint64_t>(tag.set.lightmapCount) * kStatsRowBytes);
        // A page's picture and its PNG are also made in bands of rows, on the threads the pages
        // leave idle: with as many pages as threads each page's stages stay on its own worker,
        // as every thread started for a stage costs more than its share of the bands there.
        const PageWork work{settings, UvLayoutFileStem(tagPath), PictureView(settings),
                            settings.tags.size() > 1 ? TsvField(tagPath) : "",
                            std::max(1, job.threads / pages)};
        UvPageStream stream;
        stream.visit = work;
        stream.write = job.write;
        stream.keep = keep;
        StreamUvPages(tag.image, tag.set, {settings.uvSize, settings.uvPadding}, pages, stream);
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
