#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loader/TagLayout.h"

namespace quarvel::fuzz {

// Which inputs build their text a second time on three threads, which must give the same text.
enum class ThreadedBuild {
    everyInput,
    sample,  // one input in eight, chosen by its bytes: the fuzzer's choice, for speed
};

// The loader's table budget the fuzzer gives each input: a tag claiming millions of lightmaps
// or materials is refused by it as by the full budget, only sooner (about 21,000 materials or
// 65,000 lightmaps fit); loading 4 million materials under the fuzzer's instrumentation would
// take longer than its time limit per input.
inline constexpr std::uint64_t kFuzzTableBudgetBytes = std::uint64_t{4} << 20;

// Runs bytes through everything a user's file meets: load, walk, table, OBJ text, UV check, the
// tables within `tableBudget` bytes. A refusal is a fine outcome; a crash, a hang, an unexpected
// exception or a text that breaks the OBJ line rules aborts, so the fuzzer and the regression
// tests see it.
void CheckPipeline(const std::uint8_t* data, std::size_t size,
                   ThreadedBuild compared = ThreadedBuild::everyInput,
                   std::uint64_t tableBudget = kTableBudgetBytes);

// Aborts unless every line of the OBJ text ends in "\r\n", is printable ASCII and of a known
// kind (g, v, vn, vt, f), the first being group 0's.
void CheckObjLines(std::string_view text);

}  // namespace quarvel::fuzz
