#pragma once

#include <algorithm>
#include <thread>

namespace quarvel {

// How many threads the front ends use when the user does not say: every core.
inline int DefaultThreadCount() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace quarvel
