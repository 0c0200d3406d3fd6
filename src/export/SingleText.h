#pragma once

#include <string>

namespace quarvel {

// The longest text AppendSingleText writes ("-1.234567E-45").
inline constexpr int kMaxSingleTextLength = 13;

// Writes the OBJ text of a binary32 value at `out` and returns the end: 7 significant digits
// rounded to nearest from the exact value (ties to even), plain notation for decimal exponents
// -4 to 6 and d.ddddddE+XX otherwise, trailing zeros and a bare point removed, zero of either
// sign as "0", NaN as "nan", infinities as "inf" and "-inf". Locale-independent.
char* AppendSingleText(char* out, float value);

std::string SingleText(float value);

}  // namespace quarvel
