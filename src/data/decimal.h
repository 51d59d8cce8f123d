#pragma once
// An exact decimal number: a whole-number mantissa of up to 38 digits and a scale (the count of
// digits after the point), as a `numeric` column holds it. Text goes in and out digit for digit;
// sums, differences and products are exact; a quotient and a rounding are taken to a given
// scale, halves away from zero. A result of more than 38 digits raises EVariantError, never
// wraps around or loses digits silently.
#include <QString>
#include <compare>
#include <cstdint>

namespace data {

class Decimal {
public:
    // The most digits a mantissa holds (as `numeric(38, s)`).
    static constexpr int kMaxDigits = 38;

    Decimal() = default;  // 0
    Decimal(int64_t whole) : mantissa_(whole) {}  // NOLINT(google-explicit-constructor)
    Decimal(int whole) : mantissa_(whole) {}       // NOLINT

    // "-123.4500", "+.5", "1e3", " 7 " (blanks around are allowed): the digits as written, so
    // "12.50" keeps its scale 2. Anything else raises EConvertError("'x' is not a valid
    // decimal value"); more than 38 significant digits raise too.
    static Decimal FromString(const QString& text);
    // As FromString, false instead of raising.
    static bool TryFromString(QStringView text, Decimal& out);
    // The same from a driver's text (ASCII digits).
    static bool TryFromLatin1(const char* text, qsizetype length, Decimal& out);
    // The decimal a double stands for, read as its shortest text of at most `digits`
    // significant digits (15: what the double was meant to hold, as it is shown). NaN and
    // the infinities raise EVariantError.
    static Decimal FromDouble(double v, int digits = 15);

    // Every digit, the scale kept: "12.50", "-0.005", "0". Never an exponent.
    QString ToString() const;
    // Trailing zeros of the fraction dropped: "12.5", "0".
    QString ToNormalizedString() const;
    // The nearest double (the text read by the C library).
    double ToDouble() const;
    // Whole part, fraction cut; EVariantError when it does not fit.
    int64_t ToInt64Truncated() const;

    int Scale() const { return scale_; }
    // The count of digits of the mantissa (0 has one).
    int Precision() const;
    // The count of digits before the point, leading zeros not counted (0.5 has none).
    int IntegerDigits() const;
    int Sign() const { return mantissa_ < 0 ? -1 : mantissa_ > 0 ? 1 : 0; }
    bool IsZero() const { return mantissa_ == 0; }

    // Rounded to `scale` digits after the point, halves away from zero (2.345 -> 2.35,
    // -0.005 -> -0.01). A larger scale pads with zeros. `scale` may be negative (tens...).
    Decimal Rounded(int scale) const;
    // Rounded to `digits` significant digits, halves away from zero.
    Decimal RoundedToSignificant(int digits) const;
    // Trailing zeros of the fraction dropped.
    Decimal Normalized() const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    // The quotient rounded to `scale` digits after the point, halves away from zero; a zero
    // divisor raises EVariantError("Division by zero").
    static Decimal Divide(const Decimal& a, const Decimal& b, int scale);
    // The quotient with as many fraction digits as fit (at most 20 past the larger of the
    // two scales), trailing zeros dropped.
    Decimal operator/(const Decimal& o) const;

    // By value: 1.50 equals 1.5.
    bool operator==(const Decimal& o) const { return Compare(*this, o) == 0; }
    std::strong_ordering operator<=>(const Decimal& o) const { return Compare(*this, o) <=> 0; }
    static int Compare(const Decimal& a, const Decimal& b);

private:
    using Int = __int128;
    Decimal(Int mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    static Decimal Make(Int mantissa, int scale);   // checks the 38 digits
    template <class Char>
    static bool Parse(const Char* text, qsizetype length, Decimal& out);
    // Both at the larger scale; false when one cannot be brought there.
    static bool Align(const Decimal& a, const Decimal& b, Int& x, Int& y, int& scale);

    Int mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace data
