// Numbers with a fixed count of decimals, as printf writes them in the "C" locale, in any
// locale.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fixture/CommaLocale.h"
#include "text/Numbers.h"

namespace quarvel {
namespace {

struct Case {
    double value;
    int digits;
    const char* text;
};
// Rounding is printf's, of the double's exact value: 0.125 is exact and goes to the even
// 0.12, 0.615 lies just below and goes down, 2.675 too.
const Case kCases[] = {
    {0, 2, "0.00"},         {12.5, 2, "12.50"}, {0.125, 2, "0.12"},
    {0.615, 2, "0.61"},     {2.675, 2, "2.67"}, {99.999, 2, "100.00"},
    {12.3456, 3, "12.346"}, {-1.5, 1, "-1.5"},  {-0.001, 2, "-0.00"},
    {66.8571, 1, "66.9"},   {7, 0, "7"},        {1e20, 2, "100000000000000000000.00"},
};

TEST(FixedDecimals, WritesAsPrintfInTheCLocale) {
    for (const Case& c : kCases) EXPECT_EQ(FixedDecimals(c.value, c.digits), c.text) << c.text;
    EXPECT_EQ(FixedDecimals(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(FixedDecimals(-std::numeric_limits<double>::infinity(), 2), "-inf");
    EXPECT_EQ(FixedDecimals(std::numeric_limits<double>::max(), 1).size(), 311u);
}

// A window's toolkit sets the user's locale: the point stays a point.
TEST(FixedDecimals, IgnoresACommaLocale) {
    const fixture::CommaLocale locale;
    if (locale.Chosen() == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    char localized[32];
    std::snprintf(localized, sizeof localized, "%.2f", 0.25);
    ASSERT_STREQ(localized, "0,25") << locale.Chosen() << " is not in effect";
    for (const Case& c : kCases) EXPECT_EQ(FixedDecimals(c.value, c.digits), c.text) << c.text;
}

}  // namespace
}  // namespace quarvel
