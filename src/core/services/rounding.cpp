#include "core/services/rounding.h"

#include <cmath>
#include <limits>

namespace core {

namespace {

// Digit count over the whole 64-bit range, with the same rule for zero and negatives.
int DigitCount64(int64_t n) {
    int digits = 1;
    for (int64_t limit = 10; digits < 19 && n >= limit; limit *= 10) ++digits;
    return digits;
}

long double PowerOfTen(int exponent) {
    long double p = 1.0L;
    for (int i = 0; i < exponent; ++i) p *= 10.0L;
    return p;
}

// One rounding step of the fraction, half away from zero. The scaled value goes to
// floor/ceil as a double: the extended-precision noise of the scaling (0.675 * 100 giving
// 67.49999999999999999...) must not survive into the rounding.
long double RoundFraction(long double fraction, int decimals, bool positive) {
    const long double p = PowerOfTen(decimals);
    const double scaled = static_cast<double>(fraction * p + (positive ? 0.5L : -0.5L));
    return (positive ? std::floor(scaled) : std::ceil(scaled)) / p;
}

}  // namespace

int16_t DigitCount(int32_t n) {
    return static_cast<int16_t>(DigitCount64(n));
}

data::Decimal RoundValue(const data::Decimal& value, int decimals) { return value.Rounded(decimals); }

double RoundValue(double value, int decimals) {
    if (value == 0) return 0;
    if (!std::isfinite(value) || std::fabs(value) >= 1e13) return value;  // 14 or more integer digits

    const auto integer = static_cast<int64_t>(value);  // truncates toward zero
    const long double fraction = static_cast<long double>(value) - static_cast<long double>(integer);
    const bool positive = value > 0;
    const bool beyond32Bits = integer > std::numeric_limits<int32_t>::max() ||
                              integer < std::numeric_limits<int32_t>::min();

    // The digits of the integer part as written: a negative amount has as many as its
    // magnitude, or its fraction would be cut to more digits than a double holds and a
    // half stored just below (-1999.995) would round toward zero.
    int firstDecimals = 14 - DigitCount64(integer < 0 ? -integer : integer);
    // Amounts past the 32-bit range have 11 to 13 integer digits, which would leave the
    // first step fewer decimals than asked for: 1234567890123.45 must stay .45, not .4.
    if (beyond32Bits && firstDecimals < decimals) firstDecimals = decimals;

    long double rounded = RoundFraction(fraction, firstDecimals, positive);
    rounded = RoundFraction(rounded, decimals, positive);
    return static_cast<double>(static_cast<long double>(integer) + rounded);
}

}  // namespace core
