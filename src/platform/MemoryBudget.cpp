/*
 * Tracks the bytes held by concurrent jobs under one mutex: Grow blocks on the condition variable,
 * while ShrinkTo and Leave give bytes back and wake the waiters. The ordered set of job numbers
 * has the oldest job in front. A Share keeps a plain pointer, so the MemoryBudget must outlive it.
 */
#include "platform/MemoryBudget.h"

#include <utility>

namespace quarvel {

MemoryBudget::Share MemoryBudget::Join() {
    const std::lock_guard lock(mutex_);
    const std::size_t job = nextJob_++;
    inFlight_.insert(job);
    return Share(this, job);
}

MemoryBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      job_(other.job_),
      held_(std::exchange(other.held_, 0)) {}

MemoryBudget::Share& MemoryBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        Leave();
        budget_ = std::exchange(other.budget_, nullptr);
        job_ = other.job_;
        held_ = std::exchange(other.held_, 0);
    }
    return *this;
}

MemoryBudget::Share::~Share() {
    Leave();
}

void MemoryBudget::Share::Grow(std::uint64_t bytes) {
    if (!budget_ || bytes == 0) return;
    std::unique_lock lock(budget_->mutex_);
    budget_->changed_.wait(lock, [&] {
        // With a budget of 100 and 80 held, a step of 30 waits; the oldest job takes it at once,
        // bringing the total to 110.
        return *budget_->inFlight_.begin() == job_ || budget_->held_ + bytes <= budget_->bytes_;
    });
    budget_->held_ += bytes;
    held_ += bytes;
}

void MemoryBudget::Share::ShrinkTo(std::uint64_t bytes) {
    if (!budget_ || bytes >= held_) return;
    {
        const std::lock_guard lock(budget_->mutex_);
        budget_->held_ -= held_ - bytes;
        held_ = bytes;
    }
    budget_->changed_.notify_all();
}

void MemoryBudget::Share::Leave() {
    if (!budget_) return;
    {
        const std::lock_guard lock(budget_->mutex_);
        budget_->held_ -= held_;
        budget_->inFlight_.erase(job_);
    }
    // Wakes all, because this departure may make any one waiter the oldest.
    budget_->changed_.notify_all();
    budget_ = nullptr;
    held_ = 0;
}

}  // namespace quarvel
