#include "uvlayout/OverlapPairs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

namespace quarvel::uvlayout {
namespace {

// The page's charts of each material, numbered densely: a combination of a chart and a
// material, or (after those) a material's "two charts or more".
struct Combos {
    std::uint32_t firstMaterial = 0;  // the page's least material index
    std::uint32_t materials = 0;
    std::uint32_t single = 0;             // combinations of one chart
    std::vector<std::uint32_t> chart;     // per combination; kManyCharts for the others
    std::vector<std::uint32_t> material;  // per combination, less firstMaterial
    std::vector<std::uint32_t> ofGrid;    // per grid triangle

    explicit Combos(const PageState& page) {
        if (page.gridTriangle.empty()) return;
        std::uint32_t last = 0;
        firstMaterial = std::numeric_limits<std::uint32_t>::max();
        for (const std::uint32_t t : page.gridTriangle) {
            firstMaterial = std::min(firstMaterial, page.triangles[t].material);
            last = std::max(last, page.triangles[t].material);
        }
        materials = last - firstMaterial + 1;
        std::unordered_map<std::uint64_t, std::uint32_t> numbers;
        for (const std::uint32_t t : page.gridTriangle) {
            const PageTriangle& triangle = page.triangles[t];
            const std::uint32_t m = triangle.material - firstMaterial;
            const auto [it, added] = numbers.try_emplace(std::uint64_t{triangle.chart} << 32 | m,
                                                         static_cast<std::uint32_t>(chart.size()));
            if (added) {
                chart.push_back(triangle.chart);
                material.push_back(m);
            }
            ofGrid.push_back(it->second);
        }
        single = static_cast<std::uint32_t>(chart.size());
        for (std::uint32_t m = 0; m < materials; ++m) {
            chart.push_back(kManyCharts);
            material.push_back(m);
        }
    }
    std::uint32_t Many(std::uint32_t m) const { return single + m; }
};

// What a material has over a run of texels: the combination of its one chart, or its "two or
// more", and whether one or two triangles or more cover them (on a row's own runs only; all
// that the figures ask). Neighbouring runs alike are one, which keeps a crowded page's rows
// short.
struct MaterialCover {
    std::uint32_t material;
    std::uint32_t combo;
    std::uint32_t triangles;  // 1 or 2
    bool operator==(const MaterialCover&) const = default;
};

struct Run {
    std::int64_t first, last;   // columns
    std::size_t covers, count;  // into the row's covers, by material
};

struct Row {
    std::vector<Run> runs;  // in column order, only where something covers
    std::vector<MaterialCover> covers;
    void Clear() {
        runs.clear();
        covers.clear();
    }
};

// A combination beginning (+1) or ending (-1) at a column.
class Event {
public:
    Event() = default;
    Event(std::int64_t column, std::uint32_t combo, int change)
        : bits_(static_cast<std::uint64_t>(column) << 33 | std::uint64_t{change > 0} << 32 |
                combo) {}
    std::int64_t Column() const { return static_cast<std::int64_t>(bits_ >> 33); }
    std::uint32_t Combo() const { return static_cast<std::uint32_t>(bits_); }
    bool Begins() const { return (bits_ >> 32 & 1) != 0; }

private:
    std::uint64_t bits_ = 0;  // in 8 bytes, so that sorting moves half as much
};

// The covers in force at a place of a sweep over events: per material its distinct
// combinations and its triangles. Every sweep ends where it began, all counts 0.
class Covers {
public:
    explicit Covers(const Combos& combos)
        : combos_(combos), counts_(combos.chart.size(), 0), materials_(combos.materials) {}

    void Apply(const Event& e) {
        const std::uint32_t m = combos_.material[e.Combo()];
        State& state = materials_[m];
        std::uint32_t& count = counts_[e.Combo()];
        const std::uint32_t distinct = state.distinct, triangles = state.triangles;
        if (e.Begins()) {
            if (count++ == 0) {
                if (state.distinct++ == 0) active_.push_back(m);
                state.comboSum += e.Combo();
            }
            ++state.triangles;
        } else {
            if (--count == 0) {
                state.comboSum -= e.Combo();
                if (--state.distinct == 0) {
                    active_.erase(std::find(active_.begin(), active_.end(), m));
                }
            }
            --state.triangles;
        }
        // What Write gives for the material changes only across 0, 1 and 2 or more.
        changed_ = changed_ || std::min(distinct, 2u) != std::min(state.distinct, 2u) ||
                   std::min(triangles, 2u) != std::min(state.triangles, 2u);
    }
    bool Empty() const { return active_.empty(); }
    // Whether the covers may differ from those last written.
    bool Changed() const { return changed_; }
    // The covers by material, appended to `out`.
    void Write(std::vector<MaterialCover>& out) {
        changed_ = false;
        std::sort(active_.begin(), active_.end());
        for (const std::uint32_t m : active_) {
            const State& state = materials_[m];
            const auto combo =
                state.distinct == 1 ? static_cast<std::uint32_t>(state.comboSum) : combos_.Many(m);
            out.push_back({m, combo, std::min<std::uint32_t>(state.triangles, 2)});
        }
    }

private:
    struct State {
        std::uint32_t distinct = 0;
        std::uint64_t comboSum = 0;  // the combination itself while there is one
        std::uint32_t triangles = 0;
    };
    const Combos& combos_;
    std::vector<std::uint32_t> counts_;
    std::vector<State> materials_;
    std::vector<std::uint32_t> active_;
    bool changed_ = true;
};

// Events by column: counted into place where they are many for the row, sorted otherwise.
void SortByColumn(std::vector<Event>& events, std::int64_t size, std::vector<Event>& spare,
                  std::vector<std::uint32_t>& starts) {
    if (static_cast<std::int64_t>(events.size()) * 8 < size) {
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.Column() < b.Column(); });
        return;
    }
    // Columns run from 0 to size + 16 (a widened end past the page).
    const auto columns = static_cast<std::size_t>(size + kMaxUvPadding + 2);
    starts.assign(columns + 1, 0);
    for (const Event& e : events) ++starts[static_cast<std::size_t>(e.Column()) + 1];
    for (std::size_t c = 1; c <= columns; ++c) starts[c] += starts[c - 1];
    spare.resize(events.size());
    for (const Event& e : events) spare[starts[static_cast<std::size_t>(e.Column())]++] = e;
    events.swap(spare);
}

// Turns events into runs: one per stretch between columns where covers begin or end. Each
// sweep sorts its events once, so that a row costs its spans' ends, not their square.
struct Sweeper {
    Covers covers;
    std::vector<Event> spare;
    std::vector<std::uint32_t> starts;
};

void RunsOf(std::vector<Event>& events, std::int64_t size, Sweeper& sweeper, Row& out) {
    out.Clear();
    SortByColumn(events, size, sweeper.spare, sweeper.starts);
    Covers& covers = sweeper.covers;
    for (std::size_t k = 0; k < events.size();) {
        const std::int64_t at = events[k].Column();
        while (k < events.size() && events[k].Column() == at) covers.Apply(events[k++]);
        if (covers.Empty() || at >= size) continue;
        const std::int64_t end = k < events.size() ? std::min(events[k].Column(), size) : size;
        if (!covers.Changed() && !out.runs.empty() && out.runs.back().last + 1 == at) {
            out.runs.back().last = end - 1;
            continue;
        }
        const std::size_t first = out.covers.size();
        covers.Write(out.covers);
        const std::size_t count = out.covers.size() - first;
        if (!out.runs.empty()) {
            Run& last = out.runs.back();
            if (last.last + 1 == at && last.count == count &&
                std::equal(out.covers.begin() + static_cast<std::ptrdiff_t>(last.covers),
                           out.covers.begin() + static_cast<std::ptrdiff_t>(first),
                           out.covers.begin() + static_cast<std::ptrdiff_t>(first))) {
                last.last = end - 1;
                out.covers.resize(first);
                continue;
            }
        }
        out.runs.push_back({at, end - 1, first, count});
    }
}

// Adds a row's runs widened by `reach` columns each way, within the page.
void AddWidened(const Row& row, std::int64_t reach, std::vector<Event>& events) {
    for (const Run& run : row.runs) {
        for (std::size_t i = 0; i < run.count; ++i) {
            const MaterialCover& c = row.covers[run.covers + i];
            events.push_back({std::max<std::int64_t>(0, run.first - reach), c.combo, 1});
            events.push_back({run.last + reach + 1, c.combo, -1});
        }
    }
}

using PairKey = std::pair<std::uint32_t, std::uint32_t>;

PairKey Ordered(std::uint32_t a, std::uint32_t b) {
    return a <= b ? PairKey{a, b} : PairKey{b, a};
}

struct PairHash {
    std::size_t operator()(const PairKey& key) const {
        const std::uint64_t mixed =
            (std::uint64_t{key.first} << 32 | key.second) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed ^ (mixed >> 32));
    }
};

// The rows of the page one after the other, each from the triangles reaching it.
class RowBuilder {
public:
    RowBuilder(const PageState& page, const Combos& combos)
        : page_(page), combos_(combos), sweeper_{Covers(combos), {}, {}} {
        order_.resize(page.grid.size());
        for (std::uint32_t g = 0; g < order_.size(); ++g) order_[g] = g;
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return page.grid[a].bottom < page.grid[b].bottom;
        });
    }
    // Rows in increasing order. The triangles' spans are walked a band of rows at a time, so
    // that a triangle sets out its edges once a band rather than once a row.
    void Build(std::int64_t row, Row& out) {
        if (row >= bandEnd_) FillBand(row);
        std::vector<Event>& events = bandEvents_[static_cast<std::size_t>(row - bandStart_)];
        RunsOf(events, page_.size, sweeper_, out);
        events.clear();
    }

private:
    static constexpr std::int64_t kRows = 32;

    void FillBand(std::int64_t from) {
        bandStart_ = from;
        bandEnd_ = from + kRows;
        const std::int64_t to = bandEnd_ - 1;
        while (next_ < order_.size() && page_.grid[order_[next_]].bottom <= to) {
            active_.push_back(order_[next_++]);
        }
        std::erase_if(active_, [&](std::uint32_t g) { return page_.grid[g].top < from; });
        bandEvents_.resize(kRows);
        for (const std::uint32_t g : active_) {
            const std::uint32_t combo = combos_.ofGrid[g];
            ForEachSpan(page_.grid[g], from, to,
                        [&](std::int64_t row, std::int64_t low, std::int64_t high) {
                            auto& events = bandEvents_[static_cast<std::size_t>(row - from)];
                            events.push_back({low, combo, 1});
                            events.push_back({high + 1, combo, -1});
                            return true;
                        });
        }
    }

    const PageState& page_;
    const Combos& combos_;
    std::vector<std::uint32_t> order_;  // by bottom row
    std::size_t next_ = 0;
    std::vector<std::uint32_t> active_;
    std::int64_t bandStart_ = 0, bandEnd_ = 0;
    std::vector<std::vector<Event>> bandEvents_;  // per row of the band
    Sweeper sweeper_;
};

// Whether a material's charts on a texel and another's (or its own) in reach hold two
// different ones.
bool OtherChart(const Combos& combos, const MaterialCover& own, const MaterialCover& near) {
    const std::uint32_t a = combos.chart[own.combo];
    const std::uint32_t b = combos.chart[near.combo];
    return a == kManyCharts || b == kManyCharts || a != b;
}

}  // namespace

std::vector<UvMaterialPair> OverlapPairs(const PageState& page) {
    if (page.texels.empty()) return {};
    std::unordered_map<PairKey, UvMaterialPair, PairHash> pairs;
    const auto pairOf = [&pairs](PairKey key) -> UvMaterialPair& {
        UvMaterialPair& pair = pairs[key];
        pair.materialA = static_cast<std::int32_t>(key.first);
        pair.materialB = static_cast<std::int32_t>(key.second);
        return pair;
    };
    const std::int64_t size = page.size;
    const std::int64_t reach = page.reach;
    const auto slots = static_cast<std::size_t>(2 * reach + 1);
    // The rows in reach, and each widened by the reach along itself.
    std::vector<Row> rows(slots), widened(slots);
    const auto slotOf = [slots](std::int64_t y) { return static_cast<std::size_t>(y) % slots; };
    const Combos combos(page);
    const auto global = [&combos](std::uint32_t m) { return m + combos.firstMaterial; };
    RowBuilder builder(page, combos);
    std::vector<Event> events;
    Sweeper sweeper{Covers(combos), {}, {}};
    const auto build = [&](std::int64_t y) {
        builder.Build(y, rows[slotOf(y)]);
        events.clear();
        AddWidened(rows[slotOf(y)], reach, events);
        RunsOf(events, size, sweeper, widened[slotOf(y)]);
    };
    for (std::int64_t y = 0; y < std::min(size, reach); ++y) build(y);

    Row window;  // per column, every material's charts within reach in rows and columns
    std::vector<PairKey> seen;
    for (std::int64_t y = 0; y < size; ++y) {
        if (y + reach < size) build(y + reach);
        const Row& row = rows[slotOf(y)];
        for (const Run& run : row.runs) {
            const MaterialCover* own = row.covers.data() + run.covers;
            const std::int64_t length = run.last - run.first + 1;
            // Overlaps: every two materials covering the run, a material with itself through
            // two of its triangles.
            for (std::size_t i = 0; i < run.count; ++i) {
                const std::uint32_t a = global(own[i].material);
                if (own[i].triangles >= 2) pairOf({a, a}).overlapTexels += length;
                for (std::size_t j = i + 1; j < run.count; ++j) {
                    pairOf(Ordered(a, global(own[j].material))).overlapTexels += length;
                }
            }
        }
        // Bleeding: where the row has bleeding texels, the pairs of their charts with the
        // other charts in reach, a stretch of the row's runs against the window's at a time.
        const std::uint8_t* states = page.texels.data() + static_cast<std::size_t>(y * size);
        const bool bleeds =
            std::any_of(states, states + size, [](std::uint8_t s) { return (s & kBleeding) != 0; });
        if (!bleeds) continue;
        events.clear();
        for (std::int64_t k = std::max<std::int64_t>(0, y - reach);
             k <= std::min(size - 1, y + reach); ++k) {
            for (const Run& run : widened[slotOf(k)].runs) {
                for (std::size_t i = 0; i < run.count; ++i) {
                    const MaterialCover& c = widened[slotOf(k)].covers[run.covers + i];
                    events.push_back({run.first, c.combo, 1});
                    events.push_back({run.last + 1, c.combo, -1});
                }
            }
        }
        RunsOf(events, size, sweeper, window);
        std::size_t w = 0;
        for (const Run& run : row.runs) {
            while (w < window.runs.size() && window.runs[w].last < run.first) ++w;
            for (std::size_t v = w; v < window.runs.size() && window.runs[v].first <= run.last;
                 ++v) {
                const Run& near = window.runs[v];
                const std::int64_t from = std::max(run.first, near.first);
                const std::int64_t to = std::min(run.last, near.last);
                std::int64_t bleeding = 0;
                for (std::int64_t c = from; c <= to; ++c) bleeding += (states[c] & kBleeding) != 0;
                if (bleeding == 0) continue;
                seen.clear();
                for (std::size_t i = 0; i < run.count; ++i) {
                    const MaterialCover& o = row.covers[run.covers + i];
                    for (std::size_t j = 0; j < near.count; ++j) {
                        const MaterialCover& n = window.covers[near.covers + j];
                        if (OtherChart(combos, o, n)) {
                            seen.push_back(Ordered(global(o.material), global(n.material)));
                        }
                    }
                }
                std::sort(seen.begin(), seen.end());
                seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
                for (const PairKey& key : seen) pairOf(key).bleedTexels += bleeding;
            }
        }
    }
    std::vector<UvMaterialPair> list;
    list.reserve(pairs.size());
    for (const auto& [key, pair] : pairs) list.push_back(pair);
    std::sort(list.begin(), list.end(), [](const UvMaterialPair& a, const UvMaterialPair& b) {
        return std::pair(a.materialA, a.materialB) < std::pair(b.materialA, b.materialB);
    });
    return list;
}

}  // namespace quarvel::uvlayout
