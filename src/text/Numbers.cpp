#include "text/Numbers.h"

#include <cmath>
#include <cstdio>

namespace quarvel {

std::string FixedDecimals(double value, int digits) {
    char text[512];  // the largest double has 309 digits before the point
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    std::string fixed(text);
    if (!std::isfinite(value)) return fixed;
    // The number is a sign, digits, and the locale's decimal point (a byte or several) before
    // the decimals: the point becomes '.'.
    const std::size_t point = fixed.find_first_not_of("-0123456789");
    if (point == std::string::npos) return fixed;
    const std::size_t decimals = fixed.find_first_of("0123456789", point);
    return fixed.replace(point, decimals - point, ".");
}

}  // namespace quarvel
