/*
 * Checks that the usable core count follows the affinity mask the test runs under. Each platform
 * branch supplies the same four helpers, so one test body can read the mask, turn it into core
 * numbers, narrow it and put it back.
 */
#include <gtest/gtest.h>

#include "platform/UsableCores.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sched.h>
#endif

#include <vector>

namespace quarvel {
namespace {

#ifdef _WIN32
using Mask = DWORD_PTR;
Mask CurrentMask() {
    DWORD_PTR process = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    return process;
}
bool SetMask(Mask mask) {
    return SetProcessAffinityMask(GetCurrentProcess(), mask) != 0;
}
std::vector<int> CoresOf(Mask mask) {
    std::vector<int> cores;
    // Tests every bit of the mask; a mask of binary 1010 gives cores 1 and 3.
    for (int c = 0; c < static_cast<int>(8 * sizeof mask); ++c)
        if (mask >> c & 1) cores.push_back(c);
    return cores;
}
Mask MaskOf(const std::vector<int>& cores) {
    Mask mask = 0;
    // The one is widened to Mask before shifting, since shifting a plain int by 32 or more is
    // undefined. Cores 0 and 3 give 1 | 8 = 9.
    for (const int c : cores) mask |= Mask{1} << c;
    return mask;
}
#else
using Mask = cpu_set_t;
Mask CurrentMask() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // A pid of 0 means the calling thread.
    sched_getaffinity(0, sizeof mask, &mask);
    return mask;
}
bool SetMask(const Mask& mask) {
    return sched_setaffinity(0, sizeof mask, &mask) == 0;
}
std::vector<int> CoresOf(const Mask& mask) {
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &mask)) cores.push_back(c);
    return cores;
}
Mask MaskOf(const std::vector<int>& cores) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (const int c : cores) CPU_SET(c, &mask);
    return mask;
}
#endif

TEST(UsableCoresTest, CountsTheCoresOfTheMaskNotOfTheMachine) {
    const Mask original = CurrentMask();
    const std::vector<int> cores = CoresOf(original);
    ASSERT_FALSE(cores.empty());
    EXPECT_EQ(UsableCoreCount(), static_cast<int>(cores.size()));
    // Narrowed to one core, then to two apart, where the machine has them.
    std::vector<std::vector<int>> narrowed{{cores.back()}};
    // With cores 0 to 3 the subsets are {3} and {0, 3}. With just two cores, the pair would be the
    // full mask and narrow nothing.
    if (cores.size() >= 3) narrowed.push_back({cores.front(), cores.back()});
    for (const std::vector<int>& subset : narrowed) {
        ASSERT_TRUE(SetMask(MaskOf(subset)));
        const int counted = UsableCoreCount();
        // Restored before the result is checked, so the narrowed mask does not carry over into the
        // next subset or later tests.
        SetMask(original);
        EXPECT_EQ(counted, static_cast<int>(subset.size()));
    }
    EXPECT_EQ(UsableCoreCount(), static_cast<int>(cores.size()));  // the mask restored
}

}  // namespace
}  // namespace quarvel
