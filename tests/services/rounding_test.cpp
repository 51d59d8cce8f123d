// Rounding of amounts and prices, and the digit count it rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "core/services/rounding.h"

namespace {

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

class RoundValueTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundValueTest, RoundsHalfAwayFromZero) {
    const RoundCase& c = GetParam();
    const double got = core::RoundValue(c.value, c.decimals);
    EXPECT_EQ(got, c.expected) << std::setprecision(17) << "RoundValue(" << c.value << ", " << c.decimals
                               << ") gave " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundValueTest,
    ::testing::Values(
        // Halves whose double lies just below the half (2.675 is 2.67499999...).
        RoundCase{2.675, 2, 2.68}, RoundCase{-2.675, 2, -2.68}, RoundCase{1.005, 2, 1.01},
        RoundCase{0.125, 2, 0.13}, RoundCase{-0.125, 2, -0.13}, RoundCase{99.995, 2, 100},
        RoundCase{-99.995, 2, -100}, RoundCase{1.015, 2, 1.02}, RoundCase{8.345, 2, 8.35},
        RoundCase{12.3456785, 6, 12.345679}, RoundCase{1.0000004999999998, 6, 1.000001},
        RoundCase{0.0000005, 6, 0.000001},
        // Below the half, and whole numbers.
        RoundCase{2.674, 2, 2.67}, RoundCase{-2.674, 2, -2.67}, RoundCase{7, 2, 7}, RoundCase{-7, 6, -7},
        RoundCase{2.5, 0, 3}, RoundCase{-2.5, 0, -3}, RoundCase{-0.4, 0, 0}, RoundCase{0.4999, 0, 0},
        RoundCase{0, 2, 0},
        // Negative halves with three or more integer digits round away from zero as positive ones do.
        RoundCase{-1999.995, 2, -2000}, RoundCase{1999.995, 2, 2000}, RoundCase{-10000.005, 2, -10000.01},
        RoundCase{10000.005, 2, 10000.01}, RoundCase{-512.125, 2, -512.13}, RoundCase{-123.455, 2, -123.46},
        RoundCase{-8765.4325, 3, -8765.433},
        // Around and beyond the 32-bit range: the integer part must survive whole.
        RoundCase{2147483647.995, 2, 2147483648.0}, RoundCase{2147483648.125, 2, 2147483648.13},
        RoundCase{-2147483648.125, 2, -2147483648.13}, RoundCase{-2147483649.5, 0, -2147483650.0},
        RoundCase{4294967296.125, 2, 4294967296.13}, RoundCase{1099511627776.5, 0, 1099511627777.0},
        RoundCase{1234567890123.45, 2, 1234567890123.45}, RoundCase{-1234567890123.25, 1, -1234567890123.3},
        // Fourteen integer digits and more come back as they are.
        RoundCase{12345678901234.5, 0, 12345678901234.5}, RoundCase{-12345678901234.5, 0, -12345678901234.5},
        RoundCase{1e20, 2, 1e20}));

TEST(RoundValue, LeavesNonFiniteValuesAlone) {
    EXPECT_TRUE(std::isinf(core::RoundValue(INFINITY, 2)));
    EXPECT_TRUE(std::isnan(core::RoundValue(NAN, 2)));
}

// An exact figure is rounded once, half away from zero, at any count of whole digits: what a
// double cannot carry (16 whole digits, a half cent past them) comes out exact.
TEST(RoundValue, RoundsExactDecimalsAtAnySize) {
    const struct {
        const char* value;
        int decimals;
        const char* expected;
    } cases[] = {
        {"2.675", 2, "2.68"},
        {"-2.675", 2, "-2.68"},
        {"-0.005", 2, "-0.01"},
        {"0.004", 2, "0.00"},
        {"1.2349", 2, "1.23"},   // once: never 1.235 and then 1.24
        {"1234567890123456.785", 2, "1234567890123456.79"},
        {"-99999999999999.995", 2, "-100000000000000.00"},
        {"12345678901.1234565", 6, "12345678901.123457"},
        {"12345678901234.5", 0, "12345678901235"},
        {"0", 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::RoundValue(data::Decimal::FromString(QString::fromLatin1(c.value)), c.decimals).ToString(),
                  QString::fromLatin1(c.expected))
            << c.value;
}

TEST(DigitCount, CountsDecimalDigitsWithZeroAndNegativesAsOne) {
    const struct {
        int32_t n;
        int expected;
    } cases[] = {{0, 1}, {7, 1}, {-12345, 1}, {-2147483647 - 1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3},
                 {999999999, 9}, {1000000000, 10}, {2147483647, 10}};
    for (const auto& c : cases) EXPECT_EQ(core::DigitCount(c.n), c.expected) << c.n;
}

}  // namespace
