#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/MemoryBudget.h"

namespace quarvel {
namespace {

TEST(MemoryBudget, JobsAreNumberedInOrderAndGiveBackWhatTheyHeld) {
    MemoryBudget budget(100);
    MemoryBudget::Share first = budget.Join();
    MemoryBudget::Share second = budget.Join();
    EXPECT_EQ(first.Job(), 0u);
    EXPECT_EQ(second.Job(), 1u);
    // Steps that fit beside each other do not wait (a wait here would never end).
    first.Grow(60);
    second.Grow(30);
    second.Grow(10);
    EXPECT_EQ(second.Held(), 40u);
    second.ShrinkTo(15);
    EXPECT_EQ(second.Held(), 15u);
    // The oldest job takes more than the whole budget without waiting.
    first.Grow(500);
    EXPECT_EQ(first.Held(), 560u);
}

// A later job's step that does not fit waits until the oldest gives its share back; then it
// is the oldest and runs.
TEST(MemoryBudget, ALaterJobWaitsForRoom) {
    MemoryBudget budget(100);
    MemoryBudget::Share first = budget.Join();
    first.Grow(90);
    std::atomic<bool> firstLeft{false};
    bool grewAfterTheFirstLeft = false;
    std::thread later([&] {
        MemoryBudget::Share second = budget.Join();
        second.Grow(20);
        grewAfterTheFirstLeft = firstLeft;
    });
    // Give the later job the time to reach its step; it must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    firstLeft = true;
    first = MemoryBudget::Share();
    later.join();
    EXPECT_TRUE(grewAfterTheFirstLeft);
}

}  // namespace
}  // namespace quarvel
