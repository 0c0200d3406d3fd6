/*
 * Checks the text of single-precision floats, first against fixed examples and then against a
 * reference over millions of bit patterns. The examples cover at most seven significant digits,
 * exact ties, the switch between plain and exponent notation, the longest text, NaN and
 * infinities, and independence from the C locale. The comparisons at the end hand a function from
 * index to bit pattern to CompareWithReference, which takes a worker count, so such a function
 * must depend on its index alone or on data that no longer changes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "exhaustive/SingleTextReference.h"
#include "export/SingleText.h"
#include "fixture/CommaLocale.h"

namespace quarvel {
namespace {

// Copies the bits without converting the value, so a test can name floats that have no handy
// literal. For a positive finite float above zero, taking one from the bits gives the next smaller
// float.
float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
std::uint32_t ToBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

struct TextCase {
    const char* name;
    float value;
    const char* text;
};

// Each case is checked twice, as given and negated, so a table needs only one sign.
void ExpectTexts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(SingleText(c.value), c.text) << c.name;
        const std::string text = c.text;
        // The text for the negated value is derived: 150 gives "-150", -10 drops its minus to give
        // "10", and both zeros keep "0" because negative zero is written without a sign.
        const std::string negated = c.value > 0 ? "-" + text : c.value < 0 ? text.substr(1) : text;
        EXPECT_EQ(SingleText(-c.value), negated) << c.name << ", negated";
    }
}

TEST(SingleText, WritesTheDocumentedExamples) {
    ExpectTexts({
        {"whole number", 150.0f, "150"},
        {"negative whole number", -10.0f, "-10"},
        {"binary fraction", 0.25f, "0.25"},
        {"nearest to 0.1", 0.1f, "0.1"},
        {"nearest to 12.345679", 12.345679f, "12.34568"},
        {"seven-digit integer", 1234567.0f, "1234567"},
        {"eight-digit integer", 12345679.0f, "1.234568E+07"},
        {"nearest to 0.0001", 0.0001f, "0.0001"},
        {"nearest to 0.00001", 0.00001f, "1E-05"},
        {"negative zero", -0.0f, "0"},
        {"positive zero", 0.0f, "0"},
        {"one", 1.0f, "1"},
        {"small exponent notation", 1.5e-7f, "1.5E-07"},
    });
}

// Floats between 2^23 and 2^24 are exactly the whole numbers, so an eight-digit one ending in 5
// lies halfway between two seven-digit texts. 12345665 keeps its even 6, while 12345675 moves from
// 7 up to 8. Rounding halves upward would fail on the first.
TEST(SingleText, RoundsExactTiesToTheEvenDigit) {
    ExpectTexts({
        {"tie, even digit kept", 12345665.0f, "1.234566E+07"},
        {"tie, odd digit rounded up", 12345675.0f, "1.234568E+07"},
        {"tie, even digit kept after 8", 12345685.0f, "1.234568E+07"},
        {"tie at the top of the integers", 16777215.0f, "1.677722E+07"},
        {"tie, zero digit kept", 10000005.0f, "1E+07"},
        {"tie, odd digit above ten million", 10000015.0f, "1.000002E+07"},
        {"fractional tie, even kept", 1024.0625f, "1024.062"},
        {"fractional tie, odd rounded up", 1024.1875f, "1024.188"},
        {"fractional tie above 8192", 8192.0625f, "8192.062"},
        {"tie at 2^-11", 0.00048828125f, "0.0004882812"},
        {"tie at 3 x 2^-11", 0.00146484375f, "0.001464844"},
    });
}

TEST(SingleText, HandlesRangeAndNotationBoundaries) {
    // The notation follows the rounded digits, not the raw value. The float nearest 0.0001 is
    // slightly below it but rounds to 0.0001 and stays plain; the next float down rounds to
    // 9.999999E-05 and takes the exponent.
    const float belowTenThousandth = FromBits(ToBits(0.0001f) - 1);
    ExpectTexts({
        {"largest plain integer", 9999999.0f, "9999999"},
        {"ten million", 10'000'000.0f, "1E+07"},
        {"literal 9999999.5 is the float ten million", 9999999.5f, "1E+07"},
        {"float just below 0.0001 stays in exponent notation", belowTenThousandth, "9.999999E-05"},
        {"nearest to 0.01 rounds up to the next decade", 0.01f, "0.01"},
        {"float just below one", FromBits(ToBits(1.0f) - 1), "0.9999999"},
        {"float just below a million", 999999.9375f, "999999.9"},
        {"nearest to 1E+38 rounds up to it", 1e38f, "1E+38"},
        {"largest finite", std::numeric_limits<float>::max(), "3.402823E+38"},
        {"smallest normal", std::numeric_limits<float>::min(), "1.175494E-38"},
        {"largest subnormal", FromBits(0x007F'FFFF), "1.175494E-38"},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    });
}

// Both notations reach 13 characters: a sign, "0.000" and seven digits in plain form, or a sign,
// seven digits with a point and "E-38". Callers that size buffers by kMaxSingleTextLength rely on
// this.
TEST(SingleText, LongestTextFitsTheDocumentedLength) {
    EXPECT_EQ(SingleText(-0.0001234567f), "-0.0001234567");
    EXPECT_EQ(SingleText(-1.234567e-38f), "-1.234567E-38");
    EXPECT_EQ(SingleText(-0.0001234567f).size(), static_cast<std::size_t>(kMaxSingleTextLength));
}

TEST(SingleText, SpellsNanAndInfinities) {
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SingleText(std::numeric_limits<float>::quiet_NaN()), "nan");
    // The sign of a NaN is dropped, unlike that of an infinity.
    EXPECT_EQ(SingleText(-std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(SingleText(FromBits(0x7F80'0001)), "nan");  // signalling payload
    EXPECT_EQ(SingleText(FromBits(0xFFFF'FFFF)), "nan");
    EXPECT_EQ(SingleText(infinity), "inf");
    EXPECT_EQ(SingleText(-infinity), "-inf");
}

TEST(SingleText, AppendWritesNothingPastTheReturnedEnd) {
    for (const float value : {150.0f, -0.0001234567f, 1e-5f, -3.4e38f, -0.0f}) {
        // The text starts four characters in, so there are marks on both sides of it. At 13
        // characters at most, at least 15 marks remain behind it, and a terminating zero written
        // there would show up as a difference.
        std::string buffer(32, '#');
        const char* start = buffer.data() + 4;
        const char* end = AppendSingleText(buffer.data() + 4, value);
        const auto length = static_cast<std::size_t>(end - start);
        EXPECT_EQ(buffer.substr(4, length), SingleText(value));
        EXPECT_EQ(buffer.substr(0, 4), "####");
        EXPECT_EQ(buffer.substr(4 + length), std::string(32 - 4 - length, '#'));
    }
}

TEST(SingleText, IgnoresACommaLocale) {
    const fixture::CommaLocale locale;
    const char* chosen = locale.Chosen();
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";

    char localized[32];
    std::snprintf(localized, sizeof localized, "%.2f", 0.25);
    // Proves that the decimal comma is really in effect. Without this check the expectations below
    // could pass under a locale with a point and show nothing.
    ASSERT_STREQ(localized, "0,25") << chosen << " is not in effect";
    EXPECT_EQ(SingleText(0.25f), "0.25") << chosen;
    EXPECT_EQ(SingleText(-12.345679f), "-12.34568") << chosen;
    EXPECT_EQ(SingleText(1.5e-7f), "1.5E-07") << chosen;
}

// The sampled comparisons below draw millions of patterns; QUARVEL_SINGLE_TEXT_SAMPLES scales
// the random part for slow (sanitizer) builds.
std::uint64_t RandomSampleCount() {
    if (const char* text = std::getenv("QUARVEL_SINGLE_TEXT_SAMPLES")) {
        char* end = nullptr;
        const auto count = std::strtoull(text, &end, 10);
        // The whole variable must be a decimal number: an empty value or one with trailing text
        // such as "5k" falls through to the default count.
        if (end != text && *end == '\0') return count;
    }
    return 20'000'000;
}

unsigned WorkerCount() {
    // hardware_concurrency may return 0 when the count is unknown, and the comparison needs at
    // least one worker.
    return std::max(1u, std::thread::hardware_concurrency());
}

// A fixed, well-mixed 64-bit function of the index, so every range of indices can be drawn on
// its own thread and a failure reproduces.
std::uint64_t Mix(std::uint64_t index) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. Each
    // step can be undone, so different indices give different 64-bit values, though the patterns
    // cut from them may repeat.
    std::uint64_t z = index * 0x9E37'79B9'7F4A'7C15ull + 0x1234'5678'9ABC'DEF1ull;
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBull;
    return z ^ (z >> 31);
}

void ExpectNoMismatches(const test::SingleTextComparison& comparison, std::uint64_t expectedCount) {
    // Comparing the count as well keeps a run that skipped some indices from passing merely
    // because it found no mismatch.
    EXPECT_EQ(comparison.checked, expectedCount);
    EXPECT_EQ(comparison.mismatches, 0u);
    for (const auto& mismatch : comparison.firstMismatches)
        ADD_FAILURE() << test::DescribeMismatch(mismatch);
}

TEST(SingleText, MatchesPrintfOnRandomPatternsOfEveryExponent) {
    const std::uint64_t count = RandomSampleCount();
    // The exponent field is drawn uniformly, so subnormals, the largest values, NaN and the
    // infinities come up as often as everyday magnitudes.
    const auto comparison =
        test::CompareWithReference(count, WorkerCount(), [](std::uint64_t index) {
            // Sign, exponent and fraction come from separate bits of the one random number (63, 32
            // to 39, and 0 to 22), so none of them determines another. An exponent field of 0xFF
            // with fraction 0 gives an infinity, and with any other fraction a NaN.
            const std::uint64_t random = Mix(index);
            const auto sign = static_cast<std::uint32_t>(random >> 63);
            const auto exponentField = static_cast<std::uint32_t>(random >> 32) & 0xFF;
            const auto fraction = static_cast<std::uint32_t>(random) & 0x7F'FFFF;
            return sign << 31 | exponentField << 23 | fraction;
        });
    ExpectNoMismatches(comparison, count);
}

// Every pattern within `radius` of `center`, clipped to the positive finite floats.
void AddNeighbourhood(std::vector<std::uint32_t>& patterns, std::uint32_t center,
                      std::uint32_t radius) {
    // The test avoids unsigned wraparound near zero: center 0 with radius 1000 gives patterns 0 to
    // 1000. Without it the start would wrap to a huge number and the loop would add nothing.
    const std::uint32_t first = center > radius ? center - radius : 0;
    const std::uint32_t last = std::min<std::uint32_t>(center + radius, 0x7F7F'FFFF);
    for (std::uint32_t bits = first; bits <= last; ++bits) patterns.push_back(bits);
}

TEST(SingleText, MatchesPrintfAroundPowersOfTenAndTwo) {
    std::vector<std::uint32_t> patterns;
    // The range spans the powers of ten a float can hold: 1e-45 reads as the smallest subnormal,
    // and 1e38 is the last power below the largest finite value.
    for (int power = -45; power <= 38; ++power) {
        // The float nearest 10^power, where the exponent and the notation change, and the
        // one nearest 9.9999995 x 10^(power-1), where rounding starts to carry into the next
        // decade.
        const std::string exponent = "e" + std::to_string(power);
        AddNeighbourhood(patterns, ToBits(std::strtof(("1" + exponent).c_str(), nullptr)), 20'000);
        // strtof takes its decimal point from the current C locale, so this needs one that uses a
        // point; under a decimal comma it would stop after the 0.
        AddNeighbourhood(patterns, ToBits(std::strtof(("0.99999995" + exponent).c_str(), nullptr)),
                         20'000);
    }
    // Field 0 gives the bits of zero, and fields 1 to 254 with an empty fraction are the powers of
    // two, where the spacing of floats changes. Field 0xFF is left out because it holds only
    // infinities and NaN.
    for (std::uint32_t exponentField = 0; exponentField < 0xFF; ++exponentField)
        AddNeighbourhood(patterns, exponentField << 23, 1'000);
    const auto comparison =
        test::CompareWithReference(patterns.size(), WorkerCount(),
                                   [&patterns](std::uint64_t index) { return patterns[index]; });
    // Neighbourhoods overlap, so some patterns occur more than once. The expected count is the
    // size of the list, repeats included, not the number of distinct floats.
    ExpectNoMismatches(comparison, patterns.size());
}

}  // namespace
}  // namespace quarvel
