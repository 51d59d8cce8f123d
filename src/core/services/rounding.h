#pragma once
// Rounding of money amounts and prices, shared by the opening and bill imports.
#include <cstdint>

namespace shell {

// Number of decimal digits of n, 1 to 10; zero and every negative number count as one.
int16_t DigitCount(int32_t n);

// The value rounded half away from zero to `decimals` decimals. Only the fraction is
// scaled, and it is first cut to 14 significant digits so that the representation error
// of a double (2.675 is stored as 2.67499999...) does not decide the rounding. An amount
// whose integer part has 14 or more digits comes back unchanged: a double carries no
// fraction digits worth rounding there.
double RoundValue(double value, int decimals);

}  // namespace shell
