/*
 * Integer arithmetic and field reads that either give an exact result or throw TagRefused with a
 * message naming the quantity. ReadCount builds on ReadField, so a count can be refused for a
 * cut-off field or for its size. The message text is put together only on the failing path.
 */
#include "loader/CheckedInt.h"

#include <limits>

#include "errors/Errors.h"
#include "readers/Readers.h"

namespace quarvel {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void RefuseRange(const Quantity& what, std::int64_t value) {
    throw TagRefused(QuantityText(what) + " is " + std::to_string(value) +
                     ", outside the range -2147483648 to " + std::to_string(kMax));
}

}  // namespace

std::string QuantityText(const Quantity& quantity) {
    std::string text = quantity.what;
    // Zero is a real index and is printed; a negative one means there is none.
    if (quantity.index >= 0) text += " " + std::to_string(quantity.index);
    return text;
}

std::int32_t CheckedProduct(std::int32_t a, std::int32_t b, const Quantity& what) {
    std::int32_t result;
    // The 64-bit product of two 32-bit values cannot overflow, so the message shows the true
    // result: 65536 * 65536 is reported as 4294967296, not as a wrapped 0.
    if (__builtin_mul_overflow(a, b, &result)) RefuseRange(what, std::int64_t{a} * b);
    return result;
}

std::int32_t CheckedSum(std::int32_t a, std::int32_t b, const Quantity& what) {
    std::int32_t result;
    if (__builtin_add_overflow(a, b, &result)) RefuseRange(what, std::int64_t{a} + b);
    return result;
}

double ReadField(const TagImage& image, double offset, const Quantity& what) {
    try {
        return ReadUInt32BE(image, offset);
    } catch (const ReadError&) {
        throw TagRefused(QuantityText(what) + " (offset " + WholeNumberText(offset) +
                         ") is cut off by the end of the file at byte " +
                         WholeNumberText(TagLength(image)));
    }
}

std::int32_t ReadCount(const TagImage& image, double offset, const Quantity& what, double extra) {
    // A double holds these sums exactly, and the range check must come before the cast, which is
    // undefined for a value that does not fit. A field of 2147483647 with an `extra` of 1 gives
    // 2147483648 and is refused.
    const double value = ReadField(image, offset, what) + extra;
    if (value > static_cast<double>(kMax)) {
        throw TagRefused(QuantityText(what) + " (offset " + WholeNumberText(offset) + ") is " +
                         WholeNumberText(value) + ", above " + std::to_string(kMax));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace quarvel
