#pragma once

// Exact signs of cross products. The cross product of three points, (b - a) x (c - a), expands
// into six products of coordinates. A product of two binary32 values is exact in binary64,
// but the six may lie as far apart as 2^-298 and 2^254, so no fixed-width float (long double's
// 64 bits included) holds their sum: it is kept exactly as an expansion, a sum of binary64
// values whose magnitudes do not overlap (error-free sums and products), and its sign is the
// sign of the largest part. The same holds for the snapped grid coordinates of far corners,
// integers up to 2^150, whose products are split into two binary64 values each.

#include <array>

#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {

// -1, 0 or 1: the sign of (bx - ax) (cy - ay) - (by - ay) (cx - ax) for finite values whose
// products stay below 2^1000.
int CrossSign(double ax, double ay, double bx, double by, double cx, double cy);

// The same sign, from a binary64 estimate where its error bound decides it and exactly
// otherwise: for the many tests of the triangles' overlaps.
int FastCrossSign(double ax, double ay, double bx, double by, double cx, double cy);

// Whether the corners span no area, exactly; NaN or infinite corners count as spanning some
// only when the cross product, as a double, is not 0.
bool ZeroUvArea(const std::array<TexCoord, 3>& corners);

}  // namespace quarvel::uvlayout
