/*
 * Runs each fuzzer input through CheckPipeline, repeating the build on three threads for a
 * hash-chosen sample.
 */
#include <cstddef>
#include <cstdint>

#include "PipelineCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarvel::fuzz::CheckPipeline(data, size, quarvel::fuzz::ThreadedBuild::sample,
                                 quarvel::fuzz::kFuzzTableBudgetBytes);
    return 0;
}
