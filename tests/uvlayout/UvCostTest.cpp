// The UV check's cost against the bounds its plan states (uvlayout/UvCheckPlan.h), measured
// with the counting allocator this program is built with.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/Errors.h"
#include "fixture/CountingAllocator.h"
#include "fixture/HostileTags.h"
#include "fixture/LevelTag.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "reports/UvFiguresTable.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {
namespace {

using fixture::PeakAllocationOf;

using fixture::Load;

struct CostCase {
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
};

const CostCase kCases[] = {
    {"level", [] { return fixture::BuildTagBytes(fixture::LevelTag(20000)); }},
    {"shared records", [] { return fixture::SharedRecordsTagBytes(40, 2500); }},
    {"junk shared records",
     [] { return fixture::BuildTagBytes(fixture::SharedRecordsTag(8, 500)); }},
    {"empty lightmaps", [] { return fixture::BuildTagBytes(fixture::EmptyLightmapsTag(40)); }},
    {"claimed lightmaps", [] { return fixture::BuildTagBytes(fixture::LightmapClaimTag(20000)); }},
};

// Every page's figures, streamed, as the rows of the figures table.
std::string StreamedRows(const LoadedTag& tag, int size, int pagesAtOnce, bool keep) {
    std::string rows;
    UvPageStream stream;
    stream.visit = [](const CheckedUvPage& page) { return UvStatsLine(page.Stats()); };
    stream.write = [&rows](std::string_view text) { rows += text; };
    stream.keep = keep;
    StreamUvPages(tag.image, tag.set, {size}, pagesAtOnce, stream);
    return rows;
}

TEST(UvCost, StreamedPagesHaveTheSourcesFiguresInLightmapOrder) {
    for (const CostCase& shape : kCases) {
        SCOPED_TRACE(shape.name);
        const LoadedTag tag = Load(shape.bytes());
        std::string expected;
        for (const UvLayoutStats& page : CheckUvLayouts(UvLayoutSource(tag.image, tag.set), {64}))
            expected += UvStatsLine(page);
        EXPECT_EQ(StreamedRows(tag, 64, 1, false), expected);
        EXPECT_EQ(StreamedRows(tag, 64, 3, true), expected);
    }
}

// What the stream holds follows the pages in flight, not the pages the tag claims: four times
// the pages cost no more at the peak (a table of their figures would cost four times as much).
TEST(UvCost, StreamingHoldsNoTableOfAllPages) {
    std::uint64_t peaks[2] = {};
    const std::uint32_t counts[2] = {150000, 600000};
    for (int k = 0; k < 2; ++k) {
        const LoadedTag tag = Load(fixture::BuildTagBytes(fixture::LightmapClaimTag(counts[k])));
        std::size_t rows = 0;
        UvPageStream stream;
        stream.visit = [](const CheckedUvPage& page) { return UvStatsLine(page.Stats()); };
        stream.write = [&rows](std::string_view text) {
            for (const char c : text) rows += c == '\n';
        };
        peaks[k] = PeakAllocationOf([&] { StreamUvPages(tag.image, tag.set, {64}, 3, stream); });
        EXPECT_EQ(rows, counts[k]);
    }
    EXPECT_GT(peaks[0], 0u);
    EXPECT_LE(peaks[1], peaks[0] + peaks[0] / 4);
    EXPECT_LT(peaks[1], std::uint64_t{counts[1]} * sizeof(UvLayoutStats));
}

// The check holds no more than the plan says, so that its budget is what is measured: streamed
// with and without pictures, and from a kept source.
TEST(UvCost, ThePlanBoundsWhatTheCheckHolds) {
    for (const CostCase& shape : kCases) {
        for (const int size : {64, 256}) {
            SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(size));
            const LoadedTag tag = Load(shape.bytes());
            const UvTagCost cost = UvCheckCost(tag.image, tag.set);
            for (const bool pictures : {false, true}) {
                UvPageStream stream;
                stream.keep = pictures;
                stream.visit = [pictures](const CheckedUvPage& page) {
                    if (!pictures) return UvStatsLine(page.Stats());
                    UvPictureView view;
                    view.legend = true;
                    return EncodePng(UvPicture(page, view)).substr(0, 1);
                };
                stream.write = [](std::string_view) {};
                const std::uint64_t held =
                    PeakAllocationOf([&] { StreamUvPages(tag.image, tag.set, {size}, 1, stream); });
                EXPECT_LE(held, UvCheckBytes(cost, size, pictures, 1, false)) << pictures;
            }
            // Beside the figures of every page that CheckUvLayouts returns.
            const std::uint64_t kept = PeakAllocationOf([&] {
                const UvLayoutSource source(tag.image, tag.set);
                CheckUvLayouts(source, {size});
                (void)CheckUvPage(source, cost.largestPage, {size});
            });
            EXPECT_LE(kept, UvCheckBytes(cost, size, true, 1, true) +
                                tag.set.lightmaps.size() * sizeof(UvLayoutStats));
        }
    }
}

// Past the budget a tag is refused before anything is gathered, with the page and the budget
// named; just within it, it is checked.
TEST(UvCost, ATagPastTheBudgetIsRefusedBeforeItIsGathered) {
    const std::uint64_t fits = kUvCheckBudgetBytes / kUvBytesPerFaceLine;
    const auto records = static_cast<std::uint32_t>(fits / 10000 + 1);
    const LoadedTag tag = Load(fixture::BuildTagBytes(fixture::SharedRecordsTag(records, 10000)));
    const UvTagCost cost = UvCheckCost(tag.image, tag.set);
    EXPECT_EQ(cost.largestPageFaceLines, std::uint64_t{records} * 10000);
    std::string message;
    const std::uint64_t held = PeakAllocationOf([&] {
        try {
            const UvLayoutSource source(tag.image, tag.set);
        } catch (const TagRefused& refused) {
            message = refused.what();
        }
    });
    EXPECT_NE(message.find("lightmap 0 holds " + std::to_string(records * 10000) + " face lines"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("more than its budget of 1024 MiB"), std::string::npos) << message;
    EXPECT_LT(held, std::uint64_t{1} << 20);
    EXPECT_THROW(RefuseBeyondUvBudget(cost, 1024, false, false), TagRefused);

    const LoadedTag within =
        Load(fixture::BuildTagBytes(fixture::SharedRecordsTag(records - 2, 10000)));
    EXPECT_NO_THROW(RefuseBeyondUvBudget(UvCheckCost(within.image, within.set), 64, false, false));
    // The largest page drawn needs more than the whole budget for its own texels: a page of no
    // face lines is still checked at that size, and the tag's part stays bounded there too.
    EXPECT_NO_THROW(RefuseBeyondUvBudget(UvTagCost{}, kMaxUvSize, true, false));
    EXPECT_THROW(RefuseBeyondUvBudget(cost, kMaxUvSize, true, false), TagRefused);
}

// Pages at once: as many as the threads, the pages and the budget allow, at least one.
TEST(UvCost, PagesAtOnceStayWithinTheBudget) {
    UvTagCost cost;
    cost.largestPageFaceLines = 1000;
    const std::uint64_t page = UvPageBytes(cost, 1024, true);
    EXPECT_EQ(UvPagesAtOnce(cost, 1024, true, 40, 8, false, 100 * page), 8);
    EXPECT_EQ(UvPagesAtOnce(cost, 1024, true, 5, 8, false, 100 * page), 5);
    EXPECT_EQ(UvPagesAtOnce(cost, 1024, true, 40, 8, false, 3 * page + page / 2), 3);
    EXPECT_EQ(UvPagesAtOnce(cost, 1024, true, 40, 8, false, page / 2), 1);
    cost.keptBytes = 2 * page;
    EXPECT_EQ(UvPagesAtOnce(cost, 1024, true, 40, 8, true, 5 * page), 3);
}

}  // namespace
}  // namespace quarvel
