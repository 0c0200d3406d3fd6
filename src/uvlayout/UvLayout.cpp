#include "uvlayout/UvLayout.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

#include "errors/Errors.h"
#include "platform/ForEachIndex.h"
#include "uvlayout/Charts.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/OverlapPairs.h"
#include "uvlayout/PageState.h"
#include "uvlayout/Picture.h"
#include "uvlayout/Sweep.h"

namespace quarvel {
namespace {

using namespace uvlayout;

void CheckOptions(const UvCheckOptions& options) {
    if (options.size < kMinUvSize || options.size > kMaxUvSize) {
        throw std::invalid_argument("the UV layout size " + std::to_string(options.size) +
                                    " lies outside " + std::to_string(kMinUvSize) + ".." +
                                    std::to_string(kMaxUvSize));
    }
    if (options.padding != kBilinearReach &&
        (options.padding < 0 || options.padding > kMaxUvPadding)) {
        throw std::invalid_argument("the UV padding " + std::to_string(options.padding) +
                                    " lies outside 0.." + std::to_string(kMaxUvPadding));
    }
}

const GatheredPage& PageOf(const UvLayoutSource& source, std::int32_t lightmap) {
    const auto& pages = source.Gathered().pages;
    if (lightmap < 0 || static_cast<std::size_t>(lightmap) >= pages.size()) {
        throw std::out_of_range("the tag has no lightmap " + std::to_string(lightmap));
    }
    return pages[static_cast<std::size_t>(lightmap)];
}

PageState Checked(const UvLayoutSource& source, std::int32_t lightmap,
                  const UvCheckOptions& options, bool keep, SweepBuffers& buffers) {
    CheckOptions(options);
    const GatheredPage& gathered = PageOf(source, lightmap);
    PageState page;
    page.size = options.size;
    page.set = source.Gathered().set;
    page.stats = gathered.figures;
    page.triangles = gathered.triangles;
    // The face lines past the end take part in the charts only.
    page.triangles.insert(page.triangles.end(), gathered.zeroFace.begin(), gathered.zeroFace.end());
    page.stats.charts = AssignCharts(page.triangles, options.size, buffers.chartEdges);
    page.triangles.resize(gathered.triangles.size());
    page.reach = options.padding == kBilinearReach ? 1 : options.padding;
    SweepPage(page, page.reach, keep, buffers);
    UvLayoutStats& stats = page.stats;
    const double texels = static_cast<double>(options.size) * options.size;
    stats.overlapPercent = stats.coveredTexels == 0
                               ? 0.0
                               : 100.0 * static_cast<double>(stats.overlapTexels) /
                                     static_cast<double>(stats.coveredTexels);
    stats.utilizationPercent = 100.0 * static_cast<double>(stats.coveredTexels) / texels;
    stats.densityP5 *= options.size;
    stats.densityP50 *= options.size;
    stats.densityP95 *= options.size;
    if (!keep) page.triangles = {};
    return page;
}

// Pages checked at once: within kUvPagesBudgetBytes, however many threads there are.
int PageWorkers(int size, std::size_t pages, int threads) {
    const std::uint64_t perPage = static_cast<std::uint64_t>(size) * size * kUvBytesPerTexel;
    const std::uint64_t byMemory = std::max<std::uint64_t>(1, kUvPagesBudgetBytes / perPage);
    return static_cast<int>(
        std::min<std::uint64_t>({static_cast<std::uint64_t>(std::max(threads, 1)), byMemory,
                                 std::max<std::size_t>(pages, 1)}));
}

}  // namespace

UvLayoutSource::UvLayoutSource(const TagImage& image, const LightmapSet& set, int threads) {
    const std::uint64_t bytes = GatheringBytes(image, set);
    if (bytes > kUvSourceBudgetBytes) {
        throw TagRefused("the tag's lightmaps hold face lines that would need " +
                         std::to_string(bytes >> 20) + " MiB for the UV check, more than its " +
                         "budget of " + std::to_string(kUvSourceBudgetBytes >> 20) + " MiB");
    }
    gathered_ = std::make_unique<GatheredTag>(Gather(image, set, threads));
}

UvLayoutSource::~UvLayoutSource() = default;
UvLayoutSource::UvLayoutSource(UvLayoutSource&&) noexcept = default;
UvLayoutSource& UvLayoutSource::operator=(UvLayoutSource&&) noexcept = default;

std::int32_t UvLayoutSource::PageCount() const {
    return static_cast<std::int32_t>(gathered_->pages.size());
}

const LightmapSet& UvLayoutSource::Set() const {
    return *gathered_->set;
}

CheckedUvPage::CheckedUvPage() : state_(std::make_unique<PageState>()) {}
CheckedUvPage::CheckedUvPage(std::unique_ptr<PageState> state) : state_(std::move(state)) {}
CheckedUvPage::~CheckedUvPage() = default;
CheckedUvPage::CheckedUvPage(CheckedUvPage&&) noexcept = default;
CheckedUvPage& CheckedUvPage::operator=(CheckedUvPage&&) noexcept = default;

const UvLayoutStats& CheckedUvPage::Stats() const {
    return state_->stats;
}

int CheckedUvPage::Size() const {
    return state_->size;
}

CheckedUvPage CheckUvPage(const UvLayoutSource& source, std::int32_t lightmap,
                          const UvCheckOptions& options) {
    SweepBuffers buffers;
    return CheckedUvPage(
        std::make_unique<PageState>(Checked(source, lightmap, options, true, buffers)));
}

std::vector<UvLayoutStats> CheckUvLayouts(const UvLayoutSource& source,
                                          const UvCheckOptions& options, int threads) {
    CheckOptions(options);
    const auto pages = static_cast<std::size_t>(source.PageCount());
    std::vector<UvLayoutStats> all(pages);
    // Each page takes an idle worker's buffers: no more than the workers at once.
    std::mutex lock;
    std::vector<std::unique_ptr<SweepBuffers>> idle;
    ForEachIndex(pages, PageWorkers(options.size, pages, threads), [&](std::size_t n) {
        std::unique_ptr<SweepBuffers> buffers;
        {
            const std::lock_guard<std::mutex> held(lock);
            if (!idle.empty()) {
                buffers = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!buffers) buffers = std::make_unique<SweepBuffers>();
        all[n] = Checked(source, static_cast<std::int32_t>(n), options, false, *buffers).stats;
        const std::lock_guard<std::mutex> held(lock);
        idle.push_back(std::move(buffers));
    });
    return all;
}

int UvPageWorkers(int size, std::size_t pages, int threads) {
    return PageWorkers(size, pages, threads);
}

RgbaImage UvPicture(const CheckedUvPage& page, const UvPictureView& view, int threads) {
    return Picture(page.State(), view, threads);
}

std::vector<UvHit> UvHitsAtTexel(const CheckedUvPage& page, int column, int row) {
    const PageState& state = page.State();
    std::vector<UvHit> hits;
    if (column < 0 || row < 0 || column >= state.size || row >= state.size) return hits;
    for (std::size_t g = 0; g < state.grid.size(); ++g) {
        const GridTriangle& grid = state.grid[g];
        if (column < grid.left || column > grid.right || row < grid.bottom || row > grid.top) {
            continue;
        }
        bool inside = false;
        ForEachSpan(grid, row, row, [&](std::int64_t, std::int64_t low, std::int64_t high) {
            inside = column >= low && column <= high;
            return false;
        });
        if (!inside) continue;
        const PageTriangle& triangle = state.triangles[state.gridTriangle[g]];
        const bool known = std::any_of(hits.begin(), hits.end(), [&](const UvHit& hit) {
            return hit.chart == triangle.chart &&
                   hit.material == static_cast<std::int32_t>(triangle.material);
        });
        if (known) continue;
        UvHit hit;
        hit.material = static_cast<std::int32_t>(triangle.material);
        hit.chart = triangle.chart;
        const auto& materials =
            state.set->lightmaps[static_cast<std::size_t>(state.stats.lightmap)].materials;
        hit.displayName =
            &materials[static_cast<std::size_t>(hit.material - materials.front().globalIndex)]
                 .displayName;
        hits.push_back(hit);
    }
    return hits;
}

std::vector<UvMaterialPair> UvOverlapPairs(const CheckedUvPage& page) {
    std::vector<UvMaterialPair> pairs = OverlapPairs(page.State());
    const PageState& state = page.State();
    const auto& materials =
        state.set->lightmaps[static_cast<std::size_t>(state.stats.lightmap)].materials;
    for (UvMaterialPair& pair : pairs) {
        pair.nameA =
            &materials[static_cast<std::size_t>(pair.materialA - materials.front().globalIndex)]
                 .displayName;
        pair.nameB =
            &materials[static_cast<std::size_t>(pair.materialB - materials.front().globalIndex)]
                 .displayName;
    }
    return pairs;
}

std::vector<UvHit> UvHitsAtPoint(const CheckedUvPage& page, double u, double v) {
    const double size = page.Size();
    const double column = std::floor(u * size);
    const double row = std::floor(v * size);
    if (!(column >= 0 && column < size && row >= 0 && row < size)) return {};
    return UvHitsAtTexel(page, static_cast<int>(column), static_cast<int>(row));
}

std::vector<UvLayoutStats> CheckUvLayouts(const TagImage& image, const LightmapSet& set, int size,
                                          int threads) {
    CheckOptions({size});
    return CheckUvLayouts(UvLayoutSource(image, set, threads), {size}, threads);
}

UvLayoutPage DrawUvLayout(const TagImage& image, const LightmapSet& set, std::int32_t lightmap,
                          int size) {
    CheckOptions({size});
    if (lightmap < 0 || static_cast<std::size_t>(lightmap) >= set.lightmaps.size()) {
        throw std::out_of_range("the tag has no lightmap " + std::to_string(lightmap));
    }
    const CheckedUvPage page = CheckUvPage(UvLayoutSource(image, set), lightmap, {size});
    return {page.Stats(), UvPicture(page, UvPictureView{})};
}

}  // namespace quarvel
