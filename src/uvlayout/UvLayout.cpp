/*
 * Lays lightmap pages on a square texel grid, works out their figures and answers queries about
 * the result. Gathered triangles pass through chart assignment and the sweep into a PageState,
 * which the hit, pair and picture functions read afterwards. Pages come either from a prepared
 * UvLayoutSource, which can be checked again with other options, or from StreamUvPages, which
 * gathers a page just before its check and frees it after the visit. Both ways meet in the first
 * Checked; pages checked side by side borrow their sweep buffers from IdleBuffers. Hits and pairs
 * need a page checked with `keep`.
 */
#include "uvlayout/UvLayout.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "errors/Errors.h"
#include "platform/ForEachIndex.h"
#include "uvlayout/Charts.h"
#include "uvlayout/Gathering.h"
#include "uvlayout/OverlapPairs.h"
#include "uvlayout/PageState.h"
#include "uvlayout/Picture.h"
#include "uvlayout/Sweep.h"
#include "uvlayout/UvInternals.h"

namespace quarvel {

namespace uvlayout {
const GatheredTag& Internals::Gathered(const UvLayoutSource& source) {
    return *source.gathered_;
}
const UvTagCost& Internals::Cost(const UvLayoutSource& source) {
    return source.cost_;
}
const PageState& Internals::State(const CheckedUvPage& page) {
    return *page.state_;
}
}  // namespace uvlayout

namespace {

using namespace uvlayout;

const PageState& StateOf(const CheckedUvPage& page) {
    return Internals::State(page);
}

// Throws before any page work starts. kBilinearReach is -1, so it has to be let through ahead of
// the range test: -1, 0 and 16 pass, while -2 and 17 are refused.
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

// The sign is tested before the cast, since a negative index turned into size_t would become a
// huge number. The reference points into the source, so it lasts as long as the source's gathered
// pages.
const GatheredPage& PageOf(const UvLayoutSource& source, std::int32_t lightmap) {
    const auto& pages = Internals::Gathered(source).pages;
    if (lightmap < 0 || static_cast<std::size_t>(lightmap) >= pages.size()) {
        throw std::out_of_range("the tag has no lightmap " + std::to_string(lightmap));
    }
    return pages[static_cast<std::size_t>(lightmap)];
}

// The page checked from its gathered triangles, which it takes over; without `keep` it holds
// its figures only.
PageState Checked(GatheredPage gathered, const LightmapSet* set, const UvCheckOptions& options,
                  bool keep, SweepBuffers& buffers) {
    PageState page;
    page.size = options.size;
    page.set = set;
    page.stats = gathered.figures;
    // The count is taken before the move empties the gathered list; it marks where the real faces
    // end once the zeroFace entries are appended, so that the resize below can drop exactly those.
    const std::size_t faces = gathered.triangles.size();
    page.triangles = std::move(gathered.triangles);
    // The face lines past the end take part in the charts only. A page of none has no chart;
    // a tag may claim millions of such pages.
    page.triangles.insert(page.triangles.end(), gathered.zeroFace.begin(), gathered.zeroFace.end());
    if (!page.triangles.empty())
        page.stats.charts = AssignCharts(page.triangles, options.size, buffers.chartEdges);
    // Charts are assigned by now, so the extra entries go before the sweep, which must not count
    // them as faces of the page.
    page.triangles.resize(faces);
    // The bilinear marker becomes a reach of 1 texel, the 8 neighbours around; a padding of 4 is
    // used as 4. The sweep reads this value, so it is set first.
    page.reach = options.padding == kBilinearReach ? 1 : options.padding;
    SweepPage(page, page.reach, keep, buffers);
    UvLayoutStats& stats = page.stats;
    // The cast comes first so that the product is formed in double. With 1024 x 1024 texels,
    // 524288 covered ones give a utilization of 50 percent; 131072 of those overlapped give an
    // overlapPercent of 25.
    const double texels = static_cast<double>(options.size) * options.size;
    stats.overlapPercent = stats.coveredTexels == 0
                               ? 0.0
                               : 100.0 * static_cast<double>(stats.overlapTexels) /
                                     static_cast<double>(stats.coveredTexels);
    stats.utilizationPercent = 100.0 * static_cast<double>(stats.coveredTexels) / texels;
    // The gathered densities are for a page of side 1. Density is sqrt(UV area x size^2 / 3D
    // area), so the side comes out of the root as a plain factor: 0.5 at side 1 is 512 at side
    // 1024.
    stats.densityP5 *= options.size;
    stats.densityP50 *= options.size;
    stats.densityP95 *= options.size;
    // Assigning empty values releases what a page kept for its figures does not need. Queries on
    // such a page find no grid triangles and return no hits.
    if (!keep) {
        page.triangles = {};
        page.grid = {};
        page.gridTriangle = {};
    }
    return page;
}

PageState Checked(const UvLayoutSource& source, std::int32_t lightmap,
                  const UvCheckOptions& options, bool keep, SweepBuffers& buffers) {
    CheckOptions(options);
    // PageOf returns a reference and the called overload takes its page by value, so this copies
    // the gathered page. The source keeps its own triangles and can check the same lightmap again.
    return Checked(PageOf(source, lightmap), Internals::Gathered(source).set, options, keep,
                   buffers);
}

// The sweep buffers of the pages checked at once, each taken by a page and given back after
// it: a worker's next page finds them faulted in, and there are never more than the workers.
class IdleBuffers {
public:
    // Holds one set of buffers for the length of a scope and returns it in the destructor, so a
    // page whose check throws gives its buffers back too. Copying is deleted because one loan must
    // be returned once. The pool has to outlive it.
    class Taken {
    public:
        explicit Taken(IdleBuffers& pool) : pool_(pool), buffers_(pool.Take()) {}
        ~Taken() { pool_.Give(std::move(buffers_)); }
        Taken(const Taken&) = delete;
        Taken& operator=(const Taken&) = delete;
        SweepBuffers& operator*() const { return *buffers_; }

    private:
        IdleBuffers& pool_;
        std::unique_ptr<SweepBuffers> buffers_;
    };

private:
    std::unique_ptr<SweepBuffers> Take() {
        {
            // The lock covers the list alone and is released before the allocation below, so
            // workers that find the pool empty do not wait for each other's allocations.
            const std::lock_guard<std::mutex> held(lock_);
            if (!idle_.empty()) {
                std::unique_ptr<SweepBuffers> buffers = std::move(idle_.back());
                idle_.pop_back();
                return buffers;
            }
        }
        return std::make_unique<SweepBuffers>();
    }
    // Called from a destructor, possibly while another exception unwinds, so nothing may escape.
    // If the list cannot grow, the parameter still owns the buffers and frees them on return.
    void Give(std::unique_ptr<SweepBuffers> buffers) noexcept {
        try {
            const std::lock_guard<std::mutex> held(lock_);
            idle_.push_back(std::move(buffers));
        } catch (...) {
            // No room to keep them: the next page makes its own.
        }
    }
    std::mutex lock_;
    std::vector<std::unique_ptr<SweepBuffers>> idle_;
};

// Pages streamed in one round: their texts wait for the slowest of them.
constexpr std::size_t kStreamedPagesPerRound = kUvStreamedRoundPages;

}  // namespace

UvLayoutSource::UvLayoutSource(const TagImage& image, const LightmapSet& set, int threads)
    : cost_(UvCheckCost(image, set)) {
    // The cost is worked out and judged before anything is gathered, so a tag beyond the budget is
    // refused without first taking the memory.
    RefuseBeyondUvBudget(cost_, kDefaultUvSize, true, true);
    // Pages gathered side by side each hold their gathering's working bytes.
    threads = UvPagesAtOnce(cost_, 0, false, static_cast<std::int32_t>(set.lightmaps.size()),
                            threads, true);
    gathered_ = std::make_unique<GatheredTag>(Gather(image, set, threads));
}

// The destructor and moves are defined here because the header only forward-declares GatheredTag,
// and unique_ptr needs the complete type to delete it. CheckedUvPage does the same for PageState.
UvLayoutSource::~UvLayoutSource() = default;
UvLayoutSource::UvLayoutSource(UvLayoutSource&&) noexcept = default;
UvLayoutSource& UvLayoutSource::operator=(UvLayoutSource&&) noexcept = default;

std::int32_t UvLayoutSource::PageCount() const {
    return static_cast<std::int32_t>(gathered_->pages.size());
}

const LightmapSet& UvLayoutSource::Set() const {
    return *Internals::Gathered(*this).set;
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
    // Checked tests the options for each page as well; testing them here also refuses bad options
    // for a source with no pages, and does so before any worker starts.
    CheckOptions(options);
    const auto pages = static_cast<std::size_t>(source.PageCount());
    std::vector<UvLayoutStats> all(pages);
    const int workers = UvPagesAtOnce(Internals::Cost(source), options.size, false,
                                      source.PageCount(), threads, true);
    IdleBuffers idle;
    ForEachIndex(pages, workers, [&](std::size_t n) {
        const IdleBuffers::Taken buffers(idle);
        // Each index writes its own element of a vector sized beforehand, so the workers need no
        // lock and the order in which pages finish does not matter.
        all[n] = Checked(source, static_cast<std::int32_t>(n), options, false, *buffers).stats;
    });
    return all;
}

void StreamUvPages(const TagImage& image, const LightmapSet& set, const UvCheckOptions& options,
                   int pagesAtOnce, const UvPageStream& stream) {
    CheckOptions(options);
    const FileLines file = FileLinesOf(image, set);
    const std::size_t count = set.lightmaps.size();
    // Pages go to the workers in blocks, each block's texts in one piece, so that a tag of
    // millions of empty pages costs a few texts per thousand pages; enough blocks per round
    // keep every worker busy.
    const auto workers = static_cast<std::size_t>(std::max(pagesAtOnce, 1));
    std::vector<PageStart> starts;  // each block's first page's
    std::vector<std::string> texts;
    std::vector<std::size_t> failedAt;  // the block's first page that failed, or its end
    IdleBuffers idle;
    PageStart next;
    for (std::size_t first = 0; first < count; first += kStreamedPagesPerRound) {
        const std::size_t round = std::min(kStreamedPagesPerRound, count - first);
        // Aims at about 8 blocks per worker, of 1 to 256 pages. A round of 100 pages with 4
        // workers gives 100 / 32 = 3 pages a block and (100 + 2) / 3 = 34 blocks, the last holding
        // the single page 99.
        const std::size_t perBlock = std::clamp<std::size_t>(round / (workers * 8), 1, 256);
        const std::size_t blocks = (round + perBlock - 1) / perBlock;
        starts.resize(blocks);
        // A page's start follows from the page before it, so one pass over the round in order
        // notes the start of each block. `next` carries over into the following round.
        for (std::size_t k = 0; k < round; ++k) {
            if (k % perBlock == 0) starts[k / perBlock] = next;
            next = NextPageStart(image, set.lightmaps[first + k], next);
        }
        texts.assign(blocks, std::string());
        failedAt.assign(blocks, std::size_t(-1));
        std::exception_ptr failure;
        try {
            ForEachIndex(blocks, pagesAtOnce, [&](std::size_t b) {
                // Each block walks on from its own noted start, so blocks can run in any order.
                // `at` must advance after each page, or the next would be gathered from the wrong
                // place.
                PageStart at = starts[b];
                const std::size_t end = std::min(round, (b + 1) * perBlock);
                const IdleBuffers::Taken buffers(idle);
                for (std::size_t k = b * perBlock; k < end; ++k) {
                    const Lightmap& lightmap = set.lightmaps[first + k];
                    try {
                        const CheckedUvPage page(std::make_unique<PageState>(
                            Checked(GatherPage(image, file, lightmap,
                                               static_cast<std::int32_t>(first + k), at),
                                    &set, options, stream.keep, *buffers)));
                        texts[b] += stream.visit(page);
                    } catch (...) {
                        // Noted before rethrowing, so that the writing loop below knows where the
                        // unbroken run of pages ends.
                        failedAt[b] = k;
                        throw;
                    }
                    at = NextPageStart(image, lightmap, at);
                }
            });
        } catch (...) {
            // The failure is held back until the finished texts before it are written, then thrown
            // on the calling thread; later rounds are not started.
            failure = std::current_exception();
        }
        // The texts of the pages before the first that failed (ForEachIndex throws its
        // failure); a failing block's text holds the pages before its failure.
        for (std::size_t b = 0; b < blocks; ++b) {
            if (!texts[b].empty()) stream.write(texts[b]);
            if (failedAt[b] != std::size_t(-1)) break;
        }
        if (failure) std::rethrow_exception(failure);
    }
}

RgbaImage UvPicture(const CheckedUvPage& page, const UvPictureView& view, int threads) {
    return ToRgba(Picture(StateOf(page), view, threads));
}

std::vector<UvHit> UvHitsAtTexel(const CheckedUvPage& page, int column, int row) {
    const PageState& state = StateOf(page);
    std::vector<UvHit> hits;
    // Tests against the page's own size, so a caller may pass a position off the page and gets an
    // empty list.
    if (column < 0 || row < 0 || column >= state.size || row >= state.size) return hits;
    for (std::size_t g = 0; g < state.grid.size(); ++g) {
        const GridTriangle& grid = state.grid[g];
        // The bounding box, inclusive on all four sides, rules out most work cheaply before the
        // row's span is computed.
        if (column < grid.left || column > grid.right || row < grid.bottom || row > grid.top) {
            continue;
        }
        bool inside = false;
        // Asks for this one row. If the triangle has no span there, the callback does not run and
        // `inside` stays false.
        ForEachSpan(grid, row, row, [&](std::int64_t, std::int64_t low, std::int64_t high) {
            inside = column >= low && column <= high;
            return false;
        });
        if (!inside) continue;
        const PageTriangle& triangle = state.triangles[state.gridTriangle[g]];
        // A chart usually has many triangles and neighbours can share a texel, so a pair of chart
        // and material is listed once. The same chart with another material is a separate hit.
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
        // Turns a global index into a position in the page's own list, which relies on the page's
        // materials being numbered consecutively: with a first index of 40, material 43 is entry
        // 3. The pointer refers into the set.
        hit.displayName =
            &materials[static_cast<std::size_t>(hit.material - materials.front().globalIndex)]
                 .displayName;
        hits.push_back(hit);
    }
    return hits;
}

std::vector<UvMaterialPair> UvOverlapPairs(const CheckedUvPage& page) {
    std::vector<UvMaterialPair> pairs = OverlapPairs(StateOf(page));
    const PageState& state = StateOf(page);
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
    // Floor rather than a cast, which would round -0.3 up to column 0. At size 1024, u = 0.5 falls
    // in column 512 and u = 1 gives 1024, which is off the page.
    const double column = std::floor(u * size);
    const double row = std::floor(v * size);
    // Written as a negated conjunction so that NaN, which fails every comparison, is turned away
    // before the casts to int.
    if (!(column >= 0 && column < size && row >= 0 && row < size)) return {};
    return UvHitsAtTexel(page, static_cast<int>(column), static_cast<int>(row));
}

std::vector<UvLayoutStats> CheckUvLayouts(const TagImage& image, const LightmapSet& set, int size,
                                          int threads) {
    // A bad size is refused before the costly gathering of the whole tag.
    CheckOptions({size});
    return CheckUvLayouts(UvLayoutSource(image, set, threads), {size}, threads);
}

UvLayoutPage DrawUvLayout(const TagImage& image, const LightmapSet& set, std::int32_t lightmap,
                          int size) {
    CheckOptions({size});
    if (lightmap < 0 || static_cast<std::size_t>(lightmap) >= set.lightmaps.size()) {
        throw std::out_of_range("the tag has no lightmap " + std::to_string(lightmap));
    }
    // The source is a temporary gone after this statement. The page outlives it because it has its
    // own triangles and points to the caller's set.
    const CheckedUvPage page = CheckUvPage(UvLayoutSource(image, set), lightmap, {size});
    return {page.Stats(), UvPicture(page, UvPictureView{})};
}

}  // namespace quarvel
