/*
 * Counts the cores in the process's affinity mask, falling back to the hardware's count when the
 * system gives no usable mask.
 */
#include "platform/UsableCores.h"

#include <algorithm>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace quarvel {
namespace {

// Where the system says nothing about a mask (the page's build, other systems).
int EveryCore() {
    // hardware_concurrency may return 0 when the count is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int UsableCoreCount() {
#if defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return EveryCore();
    int cores = 0;
    // Each step clears the lowest set bit, so 0b1011 takes three steps and gives 3.
    for (; process != 0; process &= process - 1) ++cores;
    return cores;
#elif defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return EveryCore();
    return std::max(1, CPU_COUNT(&mask));
#else
    return EveryCore();
#endif
}

}  // namespace quarvel
