#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace quarvel {

// Bytes shared by the jobs of a batch that run at once. Jobs join in order and take their
// estimate, in steps as they learn it, before they hold the memory: a step waits until it fits
// beside what the others hold. The oldest job in flight never waits, so that a job larger than
// the whole budget still runs (beside the small steps of the others), and no two jobs wait
// for each other. With estimates that hold, the batch's peak stays below the largest job's
// own peak plus the budget.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : bytes_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // One job's hold on the budget; leaving (or destruction) gives back all it took.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        ~Share();

        std::size_t Job() const { return job_; }
        std::uint64_t Held() const { return held_; }
        // Takes `bytes` more, waiting until they fit or this job is the oldest in flight.
        void Grow(std::uint64_t bytes);
        // Gives back what the job held beyond `bytes`.
        void ShrinkTo(std::uint64_t bytes);

    private:
        friend class MemoryBudget;
        Share(MemoryBudget* budget, std::size_t job) : budget_(budget), job_(job) {}
        void Leave();

        MemoryBudget* budget_ = nullptr;
        std::size_t job_ = 0;
        std::uint64_t held_ = 0;
    };

    // The next job, numbered 0, 1, 2, ... in the order they join.
    Share Join();
    std::uint64_t Bytes() const { return bytes_; }

private:
    std::uint64_t bytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::size_t> inFlight_;
    std::size_t nextJob_ = 0;
    std::uint64_t held_ = 0;
};

}  // namespace quarvel
