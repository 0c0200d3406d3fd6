#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace quarvel {

// Runs job(n) for every n from 0 to count - 1 on this thread and up to threads - 1 others, each
// taking the next index in turn. Once every job is done, the first failure in index order is
// thrown. A thread that cannot be started leaves its share to the others. Plain std::thread,
// joined here, as every standard library the core is built with has it.
template <typename Job>
void ForEachIndex(std::size_t count, int threads, const Job& job) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < count;) {
            try {
                job(n);
            } catch (...) {
                failures[n] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (int t = 1; t < threads && static_cast<std::size_t>(t) < count; ++t) {
            helpers.emplace_back(work);
        }
    } catch (...) {
        // No thread or no room to keep one: fewer helpers, and this thread works too.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace quarvel
