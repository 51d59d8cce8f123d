/*
 * Carries out exact decimal arithmetic on a signed 128-bit mantissa and a scale from 0 to 38, the
 * value being mantissa / 10^scale. Strings, driver text and doubles all enter through one parser,
 * and the conversion to double goes out through text too. Operands are brought to a common scale
 * by ScaleUp, which refuses results beyond 38 digits, while DivideRounded drops digits with
 * rounding. Failures inside the helpers come back as false, and the public operations turn them
 * into exceptions.
 */
#include "data/decimal.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "data/errors.h"

namespace data {

namespace {

using Int = __int128;
using UInt = unsigned __int128;

// n must not exceed 38: 10^38 still fits a signed 128-bit integer, whose top is about 1.7 * 10^38,
// but 10^39 does not. Callers with an open-ended n test it first.
constexpr Int Pow10(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr Int kLimit = Pow10(Decimal::kMaxDigits);  // every mantissa lies below it

[[noreturn]] void RaiseOverflow() { throw EVariantError(QStringLiteral("Decimal overflow")); }

[[noreturn]] void RaiseNotDecimal(QStringView text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid decimal value").arg(text));
}

// The negation is done unsigned, since the lowest Int has no positive counterpart.
UInt Abs(Int v) { return v < 0 ? UInt(0) - UInt(v) : UInt(v); }

int DigitCount(UInt v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// v / 10^n, halves away from zero.
Int DivideRounded(Int v, int n) {
    if (n <= 0) return v;
    // Even the largest Int divided by 10^39 is about 0.17, which rounds to 0.
    if (n > Decimal::kMaxDigits) return 0;
    const Int p = Pow10(n);
    const UInt a = Abs(v);
    UInt q = a / UInt(p);
    const UInt r = a % UInt(p);
    // Works on the magnitude, with the sign put back afterwards: 2345 with n = 1 gives q = 234 and
    // r = 5, so q becomes 235, and -2345 gives -235.
    if (r >= UInt(p) - r) ++q;
    return v < 0 ? -Int(q) : Int(q);
}

// v * 10^n; false when the result leaves the 38 digits.
bool ScaleUp(Int v, int n, Int& out) {
    if (n > Decimal::kMaxDigits) return v == 0 ? (out = 0, true) : false;
    Int r = 0;
    // The limit tests are needed besides the overflow check because an Int can hold values between
    // 10^38 and 1.7 * 10^38. out is written only on success, so a caller may pass the same
    // variable as v and out.
    if (__builtin_mul_overflow(v, Pow10(n), &r) || r >= kLimit || r <= -kLimit) return false;
    out = r;
    return true;
}

}  // namespace

Decimal Decimal::Make(Int mantissa, int scale) {
    if (mantissa >= kLimit || mantissa <= -kLimit) RaiseOverflow();
    return Decimal(mantissa, scale);
}

// The digits of a number's text (any character type): sign, digits with one point, an
// optional exponent; blanks around it allowed.
template <class Char>
bool Decimal::Parse(const Char* text, qsizetype length, Decimal& out) {
    qsizetype i = 0;
    qsizetype n = length;
    const auto blank = [](Char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < n && blank(text[i])) ++i;
    while (n > i && blank(text[n - 1])) --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Holds 78 digits, more than the 38 kept, because zeros at the end of the fraction may still
    // be dropped further down.
    char digits[2 * kMaxDigits + 2];  // significant digits, leading zeros skipped
    int count = 0;
    int scale = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const Char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        anyDigit = true;
        // Counted before leading zeros are skipped, so "0.005" yields the single digit 5 with
        // scale 3.
        if (point) ++scale;
        if (count == 0 && c == '0') continue;
        if (count == int(sizeof digits)) return false;
        digits[count++] = char(c);
    }
    if (!anyDigit) return false;
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '-' || text[i] == '+')) expNegative = text[i++] == '-';
        if (i >= n) return false;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent = exponent * 10 + int(text[i] - '0');
            // Stops a long exponent before it can overflow the int.
            if (exponent > 1000) return false;
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return false;
    // "12.50e1" has digits 1250 and scale 2, and the exponent makes the scale 1: 125.0. "1e3"
    // reaches scale -3 and is multiplied out to 1000 below.
    scale -= exponent;
    // Zeros at the end of the fraction carry no value: drop them when the digits would not
    // fit otherwise.
    while (scale > 0 && (count > kMaxDigits || scale > kMaxDigits) && count > 0 && digits[count - 1] == '0') {
        --count;
        --scale;
    }
    // A zero is accepted whatever its exponent: "0.00" keeps scale 2, while "0e5" is clamped to
    // scale 0.
    if (count == 0) {
        out = Decimal(Int(0), std::clamp(scale, 0, kMaxDigits));
        return true;
    }
    if (count > kMaxDigits || scale > kMaxDigits) return false;
    Int m = 0;
    for (int k = 0; k < count; ++k) m = m * 10 + (digits[k] - '0');
    if (scale < 0) {
        if (!ScaleUp(m, -scale, m)) return false;
        scale = 0;
    }
    out = Decimal(negative ? -m : m, scale);
    return true;
}

bool Decimal::TryFromString(QStringView text, Decimal& out) {
    return Parse(reinterpret_cast<const char16_t*>(text.data()), text.size(), out);
}

bool Decimal::TryFromLatin1(const char* text, qsizetype length, Decimal& out) { return Parse(text, length, out); }

Decimal Decimal::FromString(const QString& text) {
    Decimal d;
    if (!TryFromString(text, d)) RaiseNotDecimal(text);
    return d;
}

Decimal Decimal::FromDouble(double v, int digits) {
    if (!std::isfinite(v)) throw EVariantError(QStringLiteral("Invalid variant type conversion"));
    if (v == 0.0) return Decimal();
    // At 15 digits the double sum 0.1 + 0.2 reads as 0.3. The text may carry an exponent, which
    // Parse understands; one that does not fit, such as 1e300, raises EConvertError.
    return FromString(QString::number(v, 'g', std::clamp(digits, 1, 17)));
}

QString Decimal::ToString() const {
    QString digits;
    UInt a = Abs(mantissa_);
    do {
        digits.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a != 0);
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 3 becomes "0005",
        // then "0.005".
        if (digits.size() <= scale_) digits = QString(scale_ - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - scale_, u'.');
    }
    if (mantissa_ < 0) digits.prepend(u'-');
    return digits;
}

QString Decimal::ToNormalizedString() const { return Normalized().ToString(); }

double Decimal::ToDouble() const {
    bool ok = false;
    // Reading the full text rounds once; converting the mantissa and dividing by a power of ten
    // could round twice.
    return ToString().toLatin1().toDouble(&ok);
}

int64_t Decimal::ToInt64Truncated() const {
    const Int whole = mantissa_ / Pow10(scale_);
    if (whole > Int(INT64_MAX) || whole < Int(INT64_MIN))
        throw EVariantError(QStringLiteral("Overflow while converting variant of type (Decimal) into type (Int64)"));
    return int64_t(whole);
}

int Decimal::Precision() const { return DigitCount(Abs(mantissa_)); }

int Decimal::IntegerDigits() const {
    const UInt whole = Abs(mantissa_) / UInt(Pow10(scale_));
    return whole == 0 ? 0 : DigitCount(whole);
}

Decimal Decimal::Rounded(int scale) const {
    if (scale >= scale_) {
        Int m = 0;
        if (!ScaleUp(mantissa_, std::min(scale, kMaxDigits) - scale_, m)) RaiseOverflow();
        return Decimal(m, std::min(scale, kMaxDigits));
    }
    if (scale >= 0) return Decimal(DivideRounded(mantissa_, scale_ - scale), scale);
    // To tens, hundreds...: rounded there, then written as a whole number.
    Int m = DivideRounded(mantissa_, scale_ - scale);
    // 1250 at scale -2 is first rounded to 13 hundreds, then written back as 1300.
    if (!ScaleUp(m, -scale, m)) RaiseOverflow();
    return Decimal(m, 0);
}

Decimal Decimal::RoundedToSignificant(int digits) const {
    const int drop = Precision() - std::max(digits, 1);
    if (drop <= 0 || mantissa_ == 0) return *this;
    // 12.345 to 3 digits drops 2 and is rounded at scale 1, giving 12.3. A carry can leave one
    // digit more: 99.96 to 3 digits gives 100.0.
    return Rounded(scale_ - drop);
}

Decimal Decimal::Normalized() const {
    Int m = mantissa_;
    int s = scale_;
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s);
}

// 1.5 and 2.25 become 150 and 225 at scale 2.
bool Decimal::Align(const Decimal& a, const Decimal& b, Int& x, Int& y, int& scale) {
    scale = std::max(a.scale_, b.scale_);
    return ScaleUp(a.mantissa_, scale - a.scale_, x) && ScaleUp(b.mantissa_, scale - b.scale_, y);
}

Decimal Decimal::operator+(const Decimal& o) const {
    Int x = 0, y = 0;
    int s = 0;
    if (!Align(*this, o, x, y, s)) RaiseOverflow();
    return Make(x + y, s);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator-() const { return Decimal(-mantissa_, scale_); }

Decimal Decimal::operator*(const Decimal& o) const {
    Int m = 0;
    // The full product has to fit 128 bits before any fraction digits are rounded off.
    if (__builtin_mul_overflow(mantissa_, o.mantissa_, &m)) RaiseOverflow();
    int s = scale_ + o.scale_;
    // More fraction digits than a mantissa holds: the ones past the 38th are rounded off.
    if (s > kMaxDigits) {
        m = DivideRounded(m, s - kMaxDigits);
        s = kMaxDigits;
    }
    return Make(m, s);
}

Decimal Decimal::Divide(const Decimal& a, const Decimal& b, int scale) {
    if (b.mantissa_ == 0) throw EVariantError(QStringLiteral("Division by zero"));
    scale = std::clamp(scale, 0, kMaxDigits);
    // |a| * 10^k / |b| with k = scale + b.scale - a.scale, digit by digit so that nothing
    // overflows before the quotient itself would.
    const int k = scale + b.scale_ - a.scale_;
    UInt u = Abs(a.mantissa_);
    UInt v = Abs(b.mantissa_);
    if (k < 0) {
        Int scaled = 0;
        if (!ScaleUp(Int(v), -k, scaled)) return Decimal(Int(0), scale);  // below half a unit
        v = UInt(scaled);
    }
    UInt q = u / v;
    UInt r = u % v;
    constexpr UInt kMaxRemainder = UInt(-1) / 10;
    for (int i = 0; i < k; ++i) {
        if (r > kMaxRemainder || q >= UInt(kLimit) / 10) RaiseOverflow();
        // Long division: r stays below v, so each step appends one digit from 0 to 9. For 2 / 3 at
        // scale 2, q goes 0, 6, 66 with r = 2, and the rounding below makes it 67, that is 0.67.
        q = q * 10 + (r * 10) / v;
        r = (r * 10) % v;
    }
    if (r >= v - r) ++q;
    // Tested again because rounding up can carry 38 nines to 10^38.
    if (q >= UInt(kLimit)) RaiseOverflow();
    const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
    return Decimal(negative ? -Int(q) : Int(q), scale);
}

Decimal Decimal::operator/(const Decimal& o) const {
    if (o.mantissa_ == 0) throw EVariantError(QStringLiteral("Division by zero"));
    // An upper estimate of the quotient's digits before the point, which limits the room for the
    // fraction. The divisor's scale counts because small divisors enlarge the quotient: 1 / 0.001
    // gives 1 - 0 + 1 + 3 = 5, enough for 1000.
    const int wholeDigits = std::max(0, IntegerDigits() - o.IntegerDigits() + 1 + o.scale_);
    const int scale = std::min(std::max(scale_, o.scale_) + 20, kMaxDigits - wholeDigits);
    return Divide(*this, o, std::max(scale, 0)).Normalized();
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
    // Whole parts first, then the fractions at the longer scale: neither step can overflow.
    const Int wa = a.mantissa_ / Pow10(a.scale_);
    const Int wb = b.mantissa_ / Pow10(b.scale_);
    if (wa != wb) return wa < wb ? -1 : 1;
    const int s = std::max(a.scale_, b.scale_);
    // The remainder keeps the sign of the mantissa, so negatives order correctly: -1.5 and -1.25
    // compare as -50 and -25.
    const Int fa = (a.mantissa_ % Pow10(a.scale_)) * Pow10(s - a.scale_);
    const Int fb = (b.mantissa_ % Pow10(b.scale_)) * Pow10(s - b.scale_);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
}

}  // namespace data
