/*
 * Feeds fuzzer inputs to CheckCost, which aborts on excess memory.
 */
#include <cstddef>
#include <cstdint>

#include "CostCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarvel::fuzz::CheckCost(data, size);
    return 0;
}
