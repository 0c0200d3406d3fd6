#include "export/ObjText.h"

#if __has_include(<sys/mman.h>)  // not on Windows; the huge-page advice is then left out
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "errors/Errors.h"
#include "export/LineWriters.h"
#include "export/MaterialLines.h"
#include "export/MaterialReach.h"
#include "export/PieceRing.h"
#include "export/TextPiece.h"

namespace quarvel {
namespace {

using namespace objtext;

// ---------------------------------------------------------------------------------------------
// How many worker threads pay. Each worker costs about as much as formatting this many
// vertices and triangles (starting it, faulting in its piece buffer, handing pieces over, and
// on a shared machine waiting for a core), so for u units of work the time u / n + n * cost is
// least near n = sqrt(u / cost). Measured end to end with quarvel-convert on the fixture's tags
// on 15 cores: when the machine was quiet, 20,000 vertices ran fastest on 2 to 4 workers and
// 100,000 on 6 to 8; when it was busy, below 100,000 vertices workers gained nothing.
constexpr double kWorkerCostUnits = 8192;
// Fewer workers than this build on the calling thread alone: then small texts, where one
// worker would gain next to nothing, start no thread at all.
constexpr int kFewestWorkers = 2;
constexpr int kMaxWorkers = 256;

struct SetTotals {
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
};

SetTotals TotalsOf(const LightmapSet& set) {
    SetTotals totals;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            totals.vertices += static_cast<std::uint64_t>(VertexCount(material));
            totals.triangles += static_cast<std::uint64_t>(TriangleCount(material));
        }
    }
    return totals;
}

int WorkersThatPay(const SetTotals& totals, int threads) {
    const auto units = static_cast<double>(totals.vertices + totals.triangles);
    const double best = std::floor(std::sqrt(units / kWorkerCostUnits));
    const int workers =
        static_cast<int>(std::min({best, static_cast<double>(threads), double{kMaxWorkers}}));
    return workers >= kFewestWorkers ? workers : 0;
}

// ---------------------------------------------------------------------------------------------
// The size bound and the budget.

// The most text a material can add, counting only the lines whose data lies in the file.
std::uint64_t MaterialTextBound(const MaterialReach& reach, std::uint64_t vertexBase) {
    const auto count = [](std::int64_t n) { return static_cast<std::uint64_t>(n); };
    return count(reach.positions) * kMaxPositionLine + count(reach.normals) * kMaxNormalLine +
           count(reach.textures) * kMaxTextureLine +
           count(reach.vertices - reach.textured) * kFixedTextureLine.size() +
           count(reach.triangles) * FaceLineLength(DigitCount(vertexBase + 65536));
}

std::uint64_t TextReservation(const TagImage& image, const LightmapSet& set) {
    std::uint64_t bytes = 0;
    std::uint64_t vertexBase = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        bytes += kMaxGroupLine;
        for (const LightmapMaterial& material : lightmap.materials) {
            bytes += MaterialTextBound(ReachOf(image, material), vertexBase);
            vertexBase += static_cast<std::uint64_t>(VertexCount(material));
        }
    }
    return bytes;
}

std::string Counted(std::uint64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

void CheckConvertible(const LightmapSet& set, const SetTotals& totals) {
    constexpr auto kMaxVertexBase =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (totals.vertices > kMaxVertexBase) {
        throw TagRefused("the tag's materials claim " +
                         Counted(totals.vertices, "vertex", "vertices") +
                         " in all, more than the " + std::to_string(kMaxVertexBase) +
                         " that OBJ face indices can number");
    }
    const std::uint64_t bound = ObjTextSizeBound(set);
    if (bound > kObjTextBudgetBytes) {
        throw TagRefused("the tag claims " + Counted(totals.vertices, "vertex", "vertices") +
                         " and " + Counted(totals.triangles, "triangle", "triangles") + " in " +
                         Counted(set.lightmaps.size(), "lightmap", "lightmaps") +
                         ", which could make " + std::to_string(bound) +
                         " bytes of OBJ text, more than the converter's budget of " +
                         std::to_string(kObjTextBudgetBytes >> 20) + " MiB");
    }
}

// A large text is written once from start to end; on huge pages that costs a five-hundredth of
// the page faults, which at a few hundred thousand vertices is a third of the build's time.
// Only touched pages become resident, so the unused reserve still costs none; the last huge
// page is resident whole, which only a text of a few huge pages would notice.
void PreferHugePages(std::string& text) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (text.capacity() < 4 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)text;
#endif
}

// ---------------------------------------------------------------------------------------------
// Planning: the text in order, cut into pieces.

// Where the next piece begins.
struct TextCursor {
    std::size_t lightmap = 0;
    std::size_t material = 0;
    Phase phase = Phase::kGroup;
    std::int64_t index = 0;
    std::uint32_t vertexBase = 0;
};

bool AtEnd(const LightmapSet& set, const TextCursor& cursor) {
    return cursor.lightmap >= set.lightmaps.size();
}

// Fills `segments` with the next piece, at most kPieceUnits vertices, triangles and group lines,
// and reports SetValue(n + 1) for each lightmap n that the piece enters, before its text exists.
// Passing a material also counts as a unit, so a piece never walks an unbounded run of empty
// materials.
void PlanPiece(const LightmapSet& set, TextCursor& cursor, ProgressSink& progress,
               std::vector<Segment>& segments) {
    segments.clear();
    std::int64_t units = 0;
    while (units < kPieceUnits && !AtEnd(set, cursor)) {
        const auto lightmapIndex = static_cast<std::int32_t>(cursor.lightmap);
        const Lightmap& lightmap = set.lightmaps[cursor.lightmap];
        if (cursor.phase == Phase::kGroup) {
            progress.SetValue(lightmapIndex + 1);
            segments.push_back({Phase::kGroup, lightmapIndex, nullptr, 0, 1, cursor.vertexBase});
            ++units;
            cursor.material = 0;
            cursor.phase = Phase::kVertices;
            cursor.index = 0;
            continue;
        }
        if (cursor.material >= lightmap.materials.size()) {
            ++cursor.lightmap;
            cursor.phase = Phase::kGroup;
            continue;
        }
        const LightmapMaterial& material = lightmap.materials[cursor.material];
        const std::int64_t count =
            cursor.phase == Phase::kVertices ? VertexCount(material) : TriangleCount(material);
        const std::int64_t take = std::min(count - cursor.index, kPieceUnits - units);
        if (take > 0) {
            segments.push_back({cursor.phase, lightmapIndex, &material, cursor.index,
                                cursor.index + take, cursor.vertexBase});
            units += take;
            cursor.index += take;
        }
        if (cursor.index >= count) {
            if (cursor.phase == Phase::kVertices) {
                cursor.phase = Phase::kFaces;
            } else {
                // The whole set's vertex count was checked to fit 32 bits.
                cursor.vertexBase += static_cast<std::uint32_t>(VertexCount(material));
                ++cursor.material;
                cursor.phase = Phase::kVertices;
                ++units;
            }
            cursor.index = 0;
        }
    }
}

// Formats a planned piece into its buffer.
void FormatPiece(const TagImage& image, Piece& piece) {
    char* out = piece.bytes.get();
    std::int64_t leftOut = 0;
    for (const Segment& segment : piece.segments) {
        Formatted formatted{out, 0};
        switch (segment.phase) {
            case Phase::kGroup:
                formatted.end = PutGroupLine(out, segment.lightmap);
                break;
            case Phase::kVertices:
                formatted = PutVertices(out, image, *segment.material, segment.from, segment.to);
                break;
            case Phase::kFaces:
                formatted = PutFaces(out, image, *segment.material, segment.vertexBase,
                                     segment.from, segment.to);
                break;
        }
        out = formatted.end;
        leftOut += formatted.linesLeftOut;
    }
    piece.length = static_cast<std::size_t>(out - piece.bytes.get());
    piece.linesLeftOut = leftOut;
}

void Append(const Piece& piece, ObjText& obj) {
    obj.text.append(piece.bytes.get(), piece.length);
    obj.linesLeftOut += piece.linesLeftOut;
}

void BuildOnThisThread(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                       ObjText& obj) {
    Piece piece;
    piece.segments.reserve(kPieceUnits + 1);
    TextCursor cursor;
    while (!AtEnd(set, cursor)) {
        PlanPiece(set, cursor, progress, piece.segments);
        FormatPiece(image, piece);
        Append(piece, obj);
    }
}

// The calling thread plans and appends, and alone talks to the ProgressSink. False, having
// done nothing, when no worker thread can be started (a build without threads has none).
bool BuildOnWorkers(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                    int workers, ObjText& obj) {
    std::optional<PieceRing> ring;
    try {
        ring.emplace(workers, [&image](Piece& piece) { FormatPiece(image, piece); });
    } catch (const std::system_error&) {
        return false;
    }
    TextCursor cursor;
    ring->Run(
        [&](Piece& piece) {
            if (AtEnd(set, cursor)) return false;
            PlanPiece(set, cursor, progress, piece.segments);
            return true;
        },
        [&obj](const Piece& piece) { Append(piece, obj); });
    return true;
}

}  // namespace

std::uint64_t ObjTextSizeBound(const LightmapSet& set) {
    const SetTotals totals = TotalsOf(set);
    return set.lightmaps.size() * kMaxGroupLine + totals.vertices * kMaxVertexLines +
           totals.triangles * kMaxFaceLine;
}

int ObjTextWorkers(const LightmapSet& set, int threads) {
    return WorkersThatPay(TotalsOf(set), threads);
}

ObjText BuildObjText(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                     int threads) {
    const SetTotals totals = TotalsOf(set);
    CheckConvertible(set, totals);
    progress.SetMaximum(set.lightmapCount);

    ObjText obj;
    if (set.lightmaps.empty()) return obj;
    obj.text.reserve(TextReservation(image, set));
    PreferHugePages(obj.text);

    const int workers = WorkersThatPay(totals, threads);
    if (workers == 0 || !BuildOnWorkers(image, set, progress, workers, obj)) {
        BuildOnThisThread(image, set, progress, obj);
    }
    return obj;
}

std::string LinesLeftOutText(const ObjText& obj, const TagImage& image) {
    if (obj.linesLeftOut == 0) return {};
    return Counted(static_cast<std::uint64_t>(obj.linesLeftOut), "line", "lines") +
           " left out: the tag's data ends at byte " + WholeNumberText(TagLength(image));
}

}  // namespace quarvel
