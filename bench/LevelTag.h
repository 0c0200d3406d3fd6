#pragma once

// Tags laid out like a real level, for timing a whole conversion and for seeding the fuzzer.

#include <cstdint>

#include "fixture/TagBuilder.h"

namespace quarvel::bench {

// A level of about `vertexCount` vertices: most of its bytes lie in the blocks the walk
// passes over (the level's other structures), its lightmaps hold materials of a few dozen to
// a few thousand vertices each, meshed as strips of quads with seams (a little more than one
// triangle per vertex), at coordinates of a building-sized space. 20,000 vertices make a
// tag of about 4 MB and 2.8 MB of text; 9 vertices in two lightmaps about 4 KB.
fixture::Tag LevelTag(std::uint32_t vertexCount, std::uint32_t lightmapCount = 6);

}  // namespace quarvel::bench
