#pragma once

#include <string>

namespace quarvel {

// `value` with `digits` decimals as printf's "%.*f" writes it in the "C" locale, whatever
// locale the process runs in (a window's toolkit sets the user's): "12.50", never "12,50".
// Not a number and the infinities come out as "nan", "inf" and "-inf".
std::string FixedDecimals(double value, int digits);

}  // namespace quarvel
