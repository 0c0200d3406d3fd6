#include "export/SingleText.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quarvel {
namespace {

// All arithmetic below is exact integer arithmetic on the float's own significand, so the
// rounding is decided by the true binary value, never by an intermediate double.
__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kTenToTheSeven = 10'000'000;

// 5^51 < 2^128 is the largest power a float needs (the smallest subnormal, 1.4E-45).
constexpr int kLargestFivePower = 51;

constexpr std::array<UInt128, kLargestFivePower + 1> MakePowersOfFive() {
    std::array<UInt128, kLargestFivePower + 1> powers{};
    powers[0] = 1;
    for (int n = 1; n <= kLargestFivePower; ++n) powers[n] = powers[n - 1] * 5;
    return powers;
}

constexpr auto kPowersOfFive = MakePowersOfFive();

constexpr std::array<char, 200> MakeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}

constexpr auto kDigitPairs = MakeDigitPairs();

// A magnitude rounded to 7 significant digits: digits × 10^(exponent − 6), digits in
// [10^6, 10^7).
struct SevenDigits {
    std::uint32_t digits;
    int exponent;
};

// Rounds quotient + remainder / divisor to nearest, ties to even. `exponent` is the decimal
// exponent the quotient was scaled for; the quotient is below 10^8 because that estimate is at
// most one too low, and when it was, the eighth digit is rounded away here instead.
template <typename UInt>
SevenDigits RoundToSevenDigits(UInt quotient, UInt remainder, UInt divisor, int exponent) {
    auto digits = static_cast<std::uint64_t>(quotient);
    bool roundUp = false;
    if (digits >= kTenToTheSeven) {
        const auto dropped = digits % 10;
        digits /= 10;
        ++exponent;
        roundUp = dropped > 5 || (dropped == 5 && (remainder != 0 || (digits & 1) != 0));
    } else {
        const UInt twice = remainder * 2;  // remainder < divisor <= 2^105: no overflow
        roundUp = twice > divisor || (twice == divisor && (digits & 1) != 0);
    }
    if (roundUp && ++digits == kTenToTheSeven) {
        digits = kTenToTheSeven / 10;
        ++exponent;
    }
    return {static_cast<std::uint32_t>(digits), exponent};
}

// Rounds significand × 2^binaryExponent (nonzero, 2^log2 <= value < 2^(log2 + 1)) to 7
// significant digits.
SevenDigits RoundMagnitude(std::uint32_t significand, int binaryExponent, int log2) {
    // floor(log2 × log10(2)); the multiplier is exact enough over the whole float range. The
    // value's decimal exponent is this or one more.
    const int estimate = (log2 * 78913) >> 18;
    // value × 10^scale = significand × 5^scale × 2^(binaryExponent + scale).
    const int scale = 6 - estimate;
    if (scale >= 0) {
        // Below 2^24 the binary exponent never outweighs the decimal scale, so this is a
        // right shift, by at most 105 bits (for the smallest normal float).
        const int shift = -(binaryExponent + scale);
        if (scale <= 17) {
            // significand < 2^24 and 5^17 < 2^40: the product fits 64 bits, the shift is < 45.
            const auto scaled =
                std::uint64_t{significand} * static_cast<std::uint64_t>(kPowersOfFive[scale]);
            const std::uint64_t divisor = std::uint64_t{1} << shift;
            return RoundToSevenDigits(scaled >> shift, scaled & (divisor - 1), divisor, estimate);
        }
        const UInt128 scaled = UInt128{significand} * kPowersOfFive[scale];  // < 2^128
        const UInt128 divisor = UInt128{1} << shift;
        return RoundToSevenDigits(scaled >> shift, scaled & (divisor - 1), divisor, estimate);
    }
    // From 10^7 up: significand × 2^(binaryExponent − fives) / 5^fives, and the first factor is
    // a whole number because the binary exponent grows faster than the decimal one.
    const int fives = -scale;
    const int shift = binaryExponent - fives;
    if (shift <= 40) {
        // Up to about 2^81, so fives <= 18 and every operand fits 64 bits.
        const std::uint64_t scaled = std::uint64_t{significand} << shift;
        const auto divisor = static_cast<std::uint64_t>(kPowersOfFive[fives]);
        return RoundToSevenDigits(scaled / divisor, scaled % divisor, divisor, estimate);
    }
    const UInt128 scaled = UInt128{significand} << shift;  // shift <= 72
    const UInt128 divisor = kPowersOfFive[fives];
    return RoundToSevenDigits(scaled / divisor, scaled % divisor, divisor, estimate);
}

char* Copy(char* out, const char* text, std::size_t length) {
    std::memcpy(out, text, length);
    return out + length;
}

// Copies 1 to 16 bytes with at most two overlapping fixed-size moves, which beats a call to
// memcpy for texts this short.
char* CopyShort(char* out, const char* text, std::size_t length) {
    if (length >= 8) {
        std::memcpy(out, text, 8);
        std::memcpy(out + length - 8, text + length - 8, 8);
    } else if (length >= 4) {
        std::memcpy(out, text, 4);
        std::memcpy(out + length - 4, text + length - 4, 4);
    } else {
        out[0] = text[0];
        out[length / 2] = text[length / 2];
        out[length - 1] = text[length - 1];
    }
    return out + length;
}

static_assert(std::endian::native == std::endian::little, "digit bytes are stored low first");

// The eight decimal digits of value < 10^8 as byte values 0..9, the first digit in the lowest
// byte, computed in parallel lanes: two halves of four digits, four pairs, eight digits.
std::uint64_t DigitBytes(std::uint32_t value) {
    const std::uint64_t halves = value / 10'000 | std::uint64_t{value % 10'000} << 32;
    // x * 10486 >> 20 is x / 100 for x < 10^4; x * 103 >> 10 is x / 10 for x < 100.
    const std::uint64_t highPairs = (halves * 10486 >> 20) & 0x0000'007F'0000'007F;
    const std::uint64_t pairs = (halves - 100 * highPairs) << 16 | highPairs;
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F'000F'000F'000F;
    return tens | (pairs - 10 * tens) << 8;
}

char* WriteSevenDigits(char* out, SevenDigits value) {
    // d0..d6 and a zero byte; the zero bytes at the top count the trailing zeros + 1.
    const std::uint64_t digits = DigitBytes(value.digits * 10);
    const auto significant = static_cast<std::size_t>(8 - std::countl_zero(digits) / 8);
    const std::uint64_t characters = digits + 0x3030'3030'3030'3030;

    char text[16];
    std::size_t length = 0;
    const int exponent = value.exponent;
    if (exponent >= 0 && exponent <= 6) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        const std::uint64_t afterPoint = characters >> (8 * whole);
        std::memcpy(text, &characters, 8);
        text[whole] = '.';
        std::memcpy(text + whole + 1, &afterPoint, 8);
        length = significant > whole ? significant + 1 : whole;
    } else if (exponent < 0 && exponent >= -4) {
        const auto leading = static_cast<std::size_t>(1 - exponent);  // "0." and the zeros
        std::memcpy(text, "0.000000", 8);
        std::memcpy(text + leading, &characters, 8);
        length = leading + significant;
    } else {
        const std::uint64_t afterPoint = characters >> 8;
        text[0] = static_cast<char>(characters);
        text[1] = '.';
        std::memcpy(text + 2, &afterPoint, 8);
        length = significant > 1 ? significant + 1 : 1;
        text[length] = 'E';
        text[length + 1] = exponent < 0 ? '-' : '+';
        // Float exponents run from -45 to 38: always two digits.
        const auto magnitude = static_cast<std::size_t>(exponent < 0 ? -exponent : exponent);
        std::memcpy(text + length + 2, &kDigitPairs[2 * magnitude], 2);
        length += 4;
    }
    return CopyShort(out, text, length);
}

}  // namespace

char* AppendSingleText(char* out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t exponentField = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7F'FFFF;

    if (exponentField == 0xFF) {
        if (fraction != 0) return Copy(out, "nan", 3);
        if (negative) *out++ = '-';
        return Copy(out, "inf", 3);
    }
    if (exponentField == 0 && fraction == 0) {
        *out = '0';
        return out + 1;
    }
    if (negative) *out++ = '-';

    SevenDigits rounded{};
    if (exponentField == 0) {
        const int log2 = std::bit_width(fraction) - 1 - 149;
        rounded = RoundMagnitude(fraction, -149, log2);
    } else {
        const int log2 = static_cast<int>(exponentField) - 127;
        rounded = RoundMagnitude(fraction | 0x80'0000, log2 - 23, log2);
    }
    return WriteSevenDigits(out, rounded);
}

std::string SingleText(float value) {
    char text[kMaxSingleTextLength];
    return std::string(text, AppendSingleText(text, value));
}

}  // namespace quarvel
