/*
 * Run fills the ring, then plans one new piece for each one taken. Piece n uses buffer n % size,
 * so a buffer is planned again only after its last piece was taken. The mutex guards planned_,
 * claimed_, done_ and stop_; the buffers are filled and formatted outside it. The counts are not
 * reset, so a ring serves one Run.
 */
#include "export/PieceRing.h"

#include <exception>
#include <utility>

namespace quarvel::objtext {

PieceRing::PieceRing(int workers, Format format)
    : format_(std::move(format)), buffers_(static_cast<std::size_t>(workers) + 2) {
    for (Piece& buffer : buffers_) buffer.segments.reserve(kPieceUnits + 1);
    done_.assign(buffers_.size(), false);
    workers_.reserve(static_cast<std::size_t>(workers));
    try {
        for (int t = 0; t < workers; ++t) workers_.emplace_back([this] { Work(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread ends the program.
        Stop();
        throw;
    }
}

PieceRing::~PieceRing() {
    Stop();
}

void PieceRing::Run(const Plan& plan, const Take& take) {
    bool more = true;
    const auto planNext = [&] {
        Piece& buffer = buffers_[planned_ % buffers_.size()];
        more = plan(buffer);
        if (!more) return;
        const std::lock_guard lock(mutex_);
        ++planned_;
        workAvailable_.notify_one();
    };
    while (more && planned_ < buffers_.size()) planNext();
    for (std::size_t taken = 0; taken < planned_; ++taken) {
        const std::size_t slot = taken % buffers_.size();
        {
            std::unique_lock lock(mutex_);
            pieceDone_.wait(lock, [&] { return done_[slot]; });
            // Cleared before the buffer is planned again, or the next wait on this slot would
            // return before its piece is formatted.
            done_[slot] = false;
        }
        const Piece& buffer = buffers_[slot];
        if (buffer.failure) std::rethrow_exception(buffer.failure);
        take(buffer);
        if (more) planNext();
    }
}

void PieceRing::Work() {
    for (;;) {
        std::size_t piece;
        {
            std::unique_lock lock(mutex_);
            workAvailable_.wait(lock, [&] { return stop_ || claimed_ < planned_; });
            if (stop_) return;
            piece = claimed_++;
        }
        Piece& buffer = buffers_[piece % buffers_.size()];
        try {
            format_(buffer);
        } catch (...) {
            buffer.failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        // Set after a failure too, or Run would wait for this piece forever.
        done_[piece % buffers_.size()] = true;
        pieceDone_.notify_one();
    }
}

void PieceRing::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

}  // namespace quarvel::objtext
