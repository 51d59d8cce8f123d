#pragma once
// Rounding of money amounts and prices, shared by the opening and bill imports.
#include <cstdint>

#include "data/decimal.h"

namespace core {

// Number of decimal digits of n, 1 to 10; zero and every negative number count as one.
int16_t DigitCount(int32_t n);

// The value rounded half away from zero to `decimals` decimals. Only the fraction is
// scaled, and it is first cut to 14 significant digits so that the representation error
// of a double (2.675 is stored as 2.67499999...) does not decide the rounding. An amount
// whose integer part has 14 or more digits comes back unchanged: a double carries no
// fraction digits worth rounding there.
double RoundValue(double value, int decimals);
// The same for an exact decimal (a `numeric` figure, or a sum or product of them): rounded
// once, half away from zero, to `decimals` decimals, whatever the count of its whole digits.
// The double's first step only strips its representation error, which a decimal has none of.
data::Decimal RoundValue(const data::Decimal& value, int decimals);

}  // namespace core
