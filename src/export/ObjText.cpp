/*
 * Builds the whole OBJ text by planning pieces from a cursor, formatting them and appending them
 * in plan order. BuildObjText checks the set, reserves the text and then picks worker threads or
 * the calling thread; both ways use the same PlanPiece, FormatPiece and Append.
 */
#include "export/ObjText.h"

#include <optional>
#include <string>
#include <system_error>

#include "errors/Errors.h"
#include "export/FormatPiece.h"
#include "export/ObjTextBudget.h"
#include "export/ObjTextWorkers.h"
#include "export/PieceRing.h"
#include "export/SetTotals.h"
#include "export/TextPlan.h"
#include "platform/HugePages.h"

namespace quarvel {
namespace {

using namespace objtext;

void Append(const Piece& piece, ObjText& obj) {
    // Adds at the end only, so pieces must arrive in plan order. It runs on the calling thread in
    // both builds, so `obj` needs no lock.
    obj.text.append(piece.bytes.get(), piece.length);
    obj.linesLeftOut += piece.linesLeftOut;
}

void BuildOnThisThread(const TagImage& image, const LightmapSet& set, ObjGroups groups,
                       ProgressSink& progress, ObjText& obj) {
    Piece piece;
    piece.segments.reserve(kPieceUnits + 1);
    TextCursor cursor;
    while (!AtEnd(set, cursor)) {
        PlanPiece(set, groups, cursor, progress, piece.segments);
        FormatPiece(image, piece);
        Append(piece, obj);
    }
}

// The calling thread plans and appends, and alone talks to the ProgressSink. False, having
// done nothing, when no worker thread can be started (a build without threads has none).
bool BuildOnWorkers(const TagImage& image, const LightmapSet& set, ObjGroups groups,
                    ProgressSink& progress, int workers, ObjText& obj) {
    std::optional<PieceRing> ring;
    // Only starting the threads belongs in the try. With Run inside it, a std::system_error midway
    // would return false after text had been appended, and the caller would build everything again
    // behind it.
    try {
        ring.emplace(workers, [&image](Piece& piece) { FormatPiece(image, piece); });
    } catch (const std::system_error&) {
        return false;
    }
    TextCursor cursor;
    ring->Run(
        [&](Piece& piece) {
            if (AtEnd(set, cursor)) return false;
            PlanPiece(set, groups, cursor, progress, piece.segments);
            return true;
        },
        [&obj](const Piece& piece) { Append(piece, obj); });
    return true;
}

}  // namespace

ObjText BuildObjText(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                     int threads, ObjGroups groups) {
    const SetTotals totals = TotalsOf(set);
    // Comes first, so that a refused set reports no progress and reserves no memory.
    CheckConvertible(set, totals, groups);
    progress.SetMaximum(set.lightmapCount);

    ObjText obj;
    if (set.lightmaps.empty()) return obj;
    // Reserved before PreferHugePages, because a later reallocation would move the text out of the
    // buffer it was given.
    obj.text.reserve(TextReservation(image, set, groups));
    PreferHugePages(obj.text);

    const int workers = WorkersThatPay(totals, threads);
    if (workers == 0 || !BuildOnWorkers(image, set, groups, progress, workers, obj)) {
        BuildOnThisThread(image, set, groups, progress, obj);
    }
    return obj;
}

std::string LinesLeftOutText(const ObjText& obj, const TagImage& image) {
    if (obj.linesLeftOut == 0) return {};
    return Counted(static_cast<std::uint64_t>(obj.linesLeftOut), "line", "lines") +
           " left out: the tag's data ends at byte " + WholeNumberText(TagLength(image));
}

}  // namespace quarvel
