#pragma once

#include <cstddef>
#include <cstdint>

namespace quarvel::fuzz {

// Runs bytes through the load, the streamed UV check and the OBJ build with every claim let
// through up to the program's own budgets, and aborts when a step allocates more than the bound
// the program states for it (a counting allocator measures the peak): the load more than the
// file, its layout and the tables' entries; the check more than UvCheckBytes; the build more than
// its text's reservation and its pieces. The work of each input is held to the fuzzer's time
// limit.
void CheckCost(const std::uint8_t* data, std::size_t size);

}  // namespace quarvel::fuzz
