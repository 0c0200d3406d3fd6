#pragma once

#include <cstddef>
#include <cstdint>

namespace quarvel::fuzz {

// Runs bytes through everything a user's file meets: load, walk, table, OBJ text. A refusal
// is a fine outcome; a crash, a hang, an unexpected exception or a text that breaks the OBJ
// line rules aborts, so the fuzzer and the regression tests see it.
void CheckPipeline(const std::uint8_t* data, std::size_t size);

}  // namespace quarvel::fuzz
