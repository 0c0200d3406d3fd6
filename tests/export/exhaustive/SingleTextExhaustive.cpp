// Compares AppendSingleText with printf's "%.7G" for every one of the 2^32 float patterns and
// reports the mismatches. Exit status 0 only when there are none.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "SingleTextReference.h"

int main(int argc, char** argv) {
    unsigned threads = std::thread::hardware_concurrency();
    if (argc > 1) threads = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    if (threads == 0) threads = 1;

    const auto start = std::chrono::steady_clock::now();
    const auto comparison = quarvel::test::CompareWithReference(
        std::uint64_t{1} << 32, threads,
        [](std::uint64_t index) { return static_cast<std::uint32_t>(index); });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    for (const auto& mismatch : comparison.firstMismatches)
        std::printf("%s\n", quarvel::test::DescribeMismatch(mismatch).c_str());
    std::printf("checked %llu patterns on %u threads in %.1f s: %llu mismatches\n",
                static_cast<unsigned long long>(comparison.checked), threads, elapsed.count(),
                static_cast<unsigned long long>(comparison.mismatches));
    return comparison.mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
