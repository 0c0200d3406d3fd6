#pragma once

// The independent reference for the single text: glibc's "%.7G", which rounds the exact binary
// value to nearest with ties to even, with the exporter's own spellings of zero, NaN and the
// infinities. Shared by the unit test's sampled comparison and the opt-in check of every pattern.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/SingleText.h"

namespace quarvel::test {

using ReferenceBuffer = char[32];

// Needs the "C" numeric locale (the default of a program that never calls setlocale).
inline std::string_view ReferenceSingleText(float value, ReferenceBuffer& buffer) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return "0";
    const int length = std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return {buffer, static_cast<std::size_t>(length)};
}

struct SingleTextMismatch {
    std::uint32_t bits;
    std::string expected;
    std::string actual;
};

struct SingleTextComparison {
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    std::vector<SingleTextMismatch> firstMismatches;  // at most `keep`, in no particular order
};

// Compares AppendSingleText with the reference for patternAt(i), i in [0, count), split into
// contiguous ranges over `threads` threads.
template <typename PatternAt>
SingleTextComparison CompareWithReference(std::uint64_t count, unsigned threads,
                                          PatternAt patternAt, std::size_t keep = 20) {
    threads = std::max(1u, threads);
    SingleTextComparison total;
    std::mutex totalMutex;
    auto compareRange = [&](std::uint64_t first, std::uint64_t last) {
        SingleTextComparison part;
        ReferenceBuffer reference;
        // Exactly the documented maximum, so a longer text is an overflow a sanitizer sees.
        char text[kMaxSingleTextLength];
        for (std::uint64_t i = first; i < last; ++i) {
            const std::uint32_t bits = patternAt(i);
            const auto value = std::bit_cast<float>(bits);
            const std::string_view expected = ReferenceSingleText(value, reference);
            const char* end = AppendSingleText(text, value);
            const std::string_view actual(text, static_cast<std::size_t>(end - text));
            if (actual != expected) {
                ++part.mismatches;
                if (part.firstMismatches.size() < keep)
                    part.firstMismatches.push_back(
                        {bits, std::string(expected), std::string(actual)});
            }
        }
        part.checked = last - first;
        const std::lock_guard lock(totalMutex);
        total.checked += part.checked;
        total.mismatches += part.mismatches;
        for (auto& mismatch : part.firstMismatches)
            if (total.firstMismatches.size() < keep)
                total.firstMismatches.push_back(std::move(mismatch));
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(compareRange, count * t / threads, count * (t + 1) / threads);
    for (auto& worker : workers) worker.join();
    return total;
}

inline std::string DescribeMismatch(const SingleTextMismatch& mismatch) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08X", static_cast<unsigned>(mismatch.bits));
    return std::string(bits) + ": expected \"" + mismatch.expected + "\", got \"" +
           mismatch.actual + "\"";
}

}  // namespace quarvel::test
