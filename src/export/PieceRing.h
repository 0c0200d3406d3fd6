#pragma once

// Formatting pieces of the text on worker threads while the calling thread plans and joins
// them in order.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "export/TextPiece.h"

namespace quarvel::objtext {

// Pieces go round a ring of buffers: the calling thread plans each piece into the next buffer,
// the workers format pieces in any order, and the calling thread hands them on in order, so
// the text is the one a single thread builds.
class PieceRing {
public:
    // Fills a piece's segments with the next piece; false when the text is complete.
    using Plan = std::function<bool(Piece&)>;
    // Formats a planned piece into its bytes; called on the workers, for any piece at a time.
    using Format = std::function<void(Piece&)>;
    // Takes a formatted piece; called in plan order.
    using Take = std::function<void(const Piece&)>;

    // Starts `workers` threads; throws std::system_error when one cannot be started, after
    // stopping the others.
    PieceRing(int workers, Format format);
    ~PieceRing();
    PieceRing(const PieceRing&) = delete;
    PieceRing& operator=(const PieceRing&) = delete;

    // Plans, formats and takes every piece. `plan` and `take` run on the calling thread; a
    // failure of `format` is thrown here when its piece's turn comes.
    void Run(const Plan& plan, const Take& take);

private:
    void Work();
    void Stop();

    Format format_;
    std::vector<Piece> buffers_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable pieceDone_;
    std::vector<bool> done_;   // per buffer: formatted, not yet taken
    std::size_t planned_ = 0;  // pieces handed to the workers
    std::size_t claimed_ = 0;  // pieces a worker has taken
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace quarvel::objtext
