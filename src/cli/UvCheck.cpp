#include "cli/UvCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BudgetedLoad.h"
#include "cli/PictureBudget.h"
#include "cli/TextEscapes.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "reports/FailureText.h"
#include "reports/UvFiguresTable.h"
#include "text/Names.h"
#include "uvlayout/UvLayout.h"
#include "uvlayout/UvPictureWorkshop.h"

namespace quarvel::cli {
namespace {

// What a row of the --stats table takes at most while it waits for its tag's turn.
constexpr std::uint64_t kStatsRowBytes = 192;

// What each checked page gives: its picture staged into the folder when asked for (`pictures`
// holds a place per page), its --stats row and its --overlaps lines (with `tagField`) as text.
struct PageWork {
    const ConvertSettings& settings;
    std::string stem;
    UvPictureView view;
    std::string tagField;
    int bandThreads = 1;
    std::vector<StagedFile>* pictures = nullptr;
    UvPictureWorkshop* workshop = nullptr;

    std::string operator()(const CheckedUvPage& page) const {
        const std::int32_t lightmap = page.Stats().lightmap;
        if (settings.uvLayoutFolder) {
            const std::filesystem::path picture = PathFromUtf8(*settings.uvLayoutFolder) /
                                                  PathFromUtf8(UvPictureName(stem, lightmap));
            workshop->Save(page, view, bandThreads, [&](std::string_view png) {
                (*pictures)[static_cast<std::size_t>(lightmap)] =
                    StageFileContents(Utf8FromPath(picture), png);
            });
        }
        std::string text;
        if (settings.uvStats) text += UvStatsLine(page.Stats(), tagField);
        if (settings.uvOverlaps) text += UvOverlapsLines(lightmap, UvOverlapPairs(page), tagField);
        return text;
    }
};

// Checks every page as it is gathered, as many side by side as the threads and the check's
// budget allow, the batch's share taken for them first; the rows go to job.write in lightmap
// order. The pictures wait beside their places until all are written, so a failed tag (a full
// disk) leaves none of its pictures.
void StreamPages(const LoadedTag& tag, const std::string& tagPath, const ConvertSettings& settings,
                 const UvPictureView& view, const TagJob& job) {
    const bool keep = settings.uvLayoutFolder || settings.uvOverlaps;
    const UvTagCost cost = UvCheckCost(tag.image, tag.set);
    RefuseBeyondUvBudget(cost, settings.uvSize, keep, false);
    const int pages =
        UvPagesAtOnce(cost, settings.uvSize, keep, tag.set.lightmapCount, job.threads, false);
    job.share->Grow(UvCheckBytes(cost, settings.uvSize, keep, pages, false) +
                    static_cast<std::uint64_t>(tag.set.lightmapCount) * kStatsRowBytes);
    std::vector<StagedFile> pictures(
        settings.uvLayoutFolder ? static_cast<std::size_t>(tag.set.lightmapCount) : 0);
    UvPictureWorkshop workshop(settings.uvSize);
    // A page's picture and its PNG are also made in bands of rows, on the threads the pages
    // leave idle: with as many pages as threads each page's stages stay on its own worker, as
    // every thread started for a stage costs more than its share of the bands there.
    const PageWork work{settings,
                        UvLayoutFileStem(tagPath),
                        view,
                        settings.tags.size() > 1 ? TsvField(tagPath) : "",
                        std::max(1, job.threads / pages),
                        &pictures,
                        &workshop};
    UvPageStream stream;
    stream.visit = work;
    stream.write = [&](std::string_view text) {
        if (settings.escapeOutput) {
            job.write(EscapeTableText(text));
        } else {
            job.write(text);
        }
    };
    stream.keep = keep;
    try {
        StreamUvPages(tag.image, tag.set, {settings.uvSize, settings.uvPadding}, pages, stream);
        for (StagedFile& picture : pictures) {
            CommitStagedFile(picture);
            picture = {};
        }
    } catch (...) {
        for (const StagedFile& picture : pictures) DiscardStagedFile(picture);
        throw;
    }
}

// The pictures show the legend strip below the page; --uv-view density fills the triangles with
// the density heat map, over which only the overlaps are marked.
UvPictureView PictureView(const ConvertSettings& settings) {
    UvPictureView view;
    view.legend = true;
    view.frame = true;
    view.density = settings.uvDensityView;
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
                std::to_string(least >> 20) + " MiB, more than the " +
                std::to_string(kMaxPicturesBytes >> 30) + " GiB --uv-layout writes " +
                "for one tag; choose --uv-size " + std::to_string(fits) + " or smaller");
            return;
        }
        if (settings.uvLayoutFolder) MakeFolder(*settings.uvLayoutFolder);
        StreamPages(tag, tagPath, settings, PictureView(settings), job);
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
