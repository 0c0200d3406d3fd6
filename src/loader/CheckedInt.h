#pragma once

#include <cstdint>
#include <string>

#include "readers/TagImage.h"

namespace quarvel {

// Names a quantity for a refusal message: `what`, followed by the index when it has one
// ("the material count of lightmap 2"). Text is only made when a message is.
struct Quantity {
    const char* what;
    std::int64_t index = -1;
};
std::string QuantityText(const Quantity& quantity);

// Signed 32-bit arithmetic as the tag format prescribes it: a result outside the range is a
// refused tag, never a wrapped value.
std::int32_t CheckedProduct(std::int32_t a, std::int32_t b, const Quantity& what);
std::int32_t CheckedSum(std::int32_t a, std::int32_t b, const Quantity& what);

// A big-endian 32-bit field as a double, with a failing read (the file's last two or three
// bytes) turned into a refusal that names the field.
double ReadField(const TagImage& image, double offset, const Quantity& what);

// The field as a signed 32-bit count, refused above 2147483647. `extra` is added before the
// conversion (the "+ 1" of lengths).
std::int32_t ReadCount(const TagImage& image, double offset, const Quantity& what,
                       double extra = 0);

}  // namespace quarvel
