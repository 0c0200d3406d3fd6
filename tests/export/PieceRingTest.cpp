// The ring of pieces on its own: whatever order the workers finish in, the pieces reach the
// caller in the order they were planned, and a worker's failure reaches the caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "export/PieceRing.h"

namespace quarvel::objtext {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr std::int64_t kPieces = 500;

// Plans pieces numbered 0, 1, ... up to `count`, the number kept in the segment's `from`.
PieceRing::Plan NumberedPieces(std::int64_t& planned, std::int64_t count) {
    return [&planned, count](Piece& piece) {
        if (planned == count) return false;
        piece.segments = {Segment{Phase::kGroup, 0, nullptr, planned, planned + 1, 0}};
        ++planned;
        return true;
    };
}

// Writes the piece's number and a comma, after a wait that differs from piece to piece so
// that later pieces often finish first.
void FormatNumber(Piece& piece) {
    const std::int64_t number = piece.segments.at(0).from;
    for (std::int64_t spin = (number * 7919) % 97; spin > 0; --spin) std::this_thread::yield();
    const std::string text = std::to_string(number) + ",";
    std::memcpy(piece.bytes.get(), text.data(), text.size());
    piece.length = text.size();
}

TEST(PieceRing, HandsPiecesOnInPlanOrder) {
    std::string expected;
    for (std::int64_t n = 0; n < kPieces; ++n) expected += std::to_string(n) + ",";
    for (const int workers : {1, 2, 7, 33}) {
        SCOPED_TRACE(workers);
        std::int64_t planned = 0;
        std::string joined;
        PieceRing ring(workers, FormatNumber);
        ring.Run(NumberedPieces(planned, kPieces),
                 [&joined](const Piece& piece) { joined.append(piece.bytes.get(), piece.length); });
        EXPECT_EQ(joined, expected);
    }
}

TEST(PieceRing, FewerPiecesThanBuffers) {
    for (const std::int64_t pieces : {0, 1, 3}) {
        SCOPED_TRACE(pieces);
        std::int64_t planned = 0;
        std::string joined;
        PieceRing ring(8, FormatNumber);
        ring.Run(NumberedPieces(planned, pieces),
                 [&joined](const Piece& piece) { joined.append(piece.bytes.get(), piece.length); });
        std::string expected;
        for (std::int64_t n = 0; n < pieces; ++n) expected += std::to_string(n) + ",";
        EXPECT_EQ(joined, expected);
    }
}

TEST(PieceRing, AWorkersFailureReachesTheCallerInItsTurn) {
    std::int64_t planned = 0;
    std::int64_t taken = 0;
    PieceRing ring(4, [](Piece& piece) {
        if (piece.segments.at(0).from == 40) throw std::runtime_error("piece 40 failed");
        FormatNumber(piece);
    });
    EXPECT_THAT([&] { ring.Run(NumberedPieces(planned, kPieces), [&](const Piece&) { ++taken; }); },
                ThrowsMessage<std::runtime_error>(HasSubstr("piece 40 failed")));
    EXPECT_EQ(taken, 40);
}

}  // namespace
}  // namespace quarvel::objtext
