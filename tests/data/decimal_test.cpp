/*
 * Checks exact decimal arithmetic from text to display: parsing and printing, sums, quotients and
 * roundings, mixing with other types in a Variant, and format strings. Most figures enter as text
 * through D, so no double blurs them before the code under test sees them. Results are mostly
 * compared as text, which shows the scale as well as the value. Tables drive the parsing, rounding
 * and formatting cases, and MessageOf turns an expected exception into a comparable message. The
 * tests share no state, so their order does not matter.
 */
#include "data/decimal.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/errors.h"
#include "data/number_format.h"
#include "data/variant.h"
#include "message_of.h"

using data::Decimal;
using data::Variant;
using datatest::MessageOf;

namespace {

Decimal D(const char* text) { return Decimal::FromString(QString::fromLatin1(text)); }

// Text in and out digit for digit, past what a double holds.
TEST(DecimalTest, TextRoundTripsEveryDigit) {
    struct Case {
        const char* in;
        const char* out;         // ToString: the scale kept
        const char* normalized;  // trailing zeros dropped
        int scale;
    };
    // An exponent moves the point and the scale never goes below zero: "-1.5E3" has scale 0, while
    // "1e-3" has scale 3. In the last row the zeros past 38 decimals are dropped instead of the
    // text being refused.
    const Case cases[] = {
        {"1234567890123456.78", "1234567890123456.78", "1234567890123456.78", 2},
        {"99999999999999.99", "99999999999999.99", "99999999999999.99", 2},
        {"-0.005", "-0.005", "-0.005", 3},
        {"0", "0", "0", 0},
        {"0.00", "0.00", "0", 2},
        {"123456789012345678", "123456789012345678", "123456789012345678", 0},
        {"12345678901.123456", "12345678901.123456", "12345678901.123456", 6},
        {" +12.50 ", "12.50", "12.5", 2},
        {".5", "0.5", "0.5", 1},
        {"-1.5E3", "-1500", "-1500", 0},
        {"1e-3", "0.001", "0.001", 3},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999",
         "99999999999999999999999999999999999999", 0},
        {"0.10000000000000000000000000000000000000000", "0.10000000000000000000000000000000000000",
         "0.1", 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Decimal d = D(c.in);
        EXPECT_EQ(d.ToString(), QString::fromLatin1(c.out));
        EXPECT_EQ(d.ToNormalizedString(), QString::fromLatin1(c.normalized));
        EXPECT_EQ(d.Scale(), c.scale);
        // A Variant shows the normalized text but writes the kept scale into SQL: "12.50" gives
        // 12.5 here and 12.50 in the literal.
        EXPECT_EQ(Variant(d).AsString(), QString::fromLatin1(c.normalized));
        EXPECT_EQ(Variant(d).ToSqlLiteral(), QString::fromLatin1(c.out));
    }
    // The last text has 39 digits before any point. None of them can be dropped without changing
    // the value, so it is refused.
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "--1", "1e", "123456789012345678901234567890123456789"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(MessageOf<data::EConvertError>([&] { D(bad); }),
                  QStringLiteral("'%1' is not a valid decimal value").arg(QString::fromLatin1(bad)));
    }
    // Doubles of this size lie 0.25 apart, so the cents cannot survive and the comparison is made
    // between doubles.
    EXPECT_DOUBLE_EQ(D("1234567890123456.78").ToDouble(), 1234567890123456.78);
    // The double sum is really 0.30000000000000004; the conversion must drop that binary noise.
    EXPECT_EQ(Decimal::FromDouble(0.1 + 0.2).ToString(), "0.3");
    EXPECT_EQ(Decimal::FromDouble(1234567.125).ToString(), "1234567.125");
}

// Sums, differences and products exact; quotients and roundings halves away from zero.
TEST(DecimalTest, ArithmeticIsExact) {
    EXPECT_EQ((D("1234567890123456.78") + D("0.01")).ToString(), "1234567890123456.79");
    EXPECT_EQ((D("0.1") + D("0.2")).ToString(), "0.3");
    EXPECT_EQ((D("99999999999999.99") - D("-0.01")).ToString(), "100000000000000.00");
    EXPECT_EQ((D("12345678901.123456") * D("3")).ToString(), "37037036703.370368");
    // The scales of the factors add up: 15 times -15 is -225, read with two decimals.
    EXPECT_EQ((D("1.5") * D("-1.5")).ToString(), "-2.25");
    EXPECT_EQ(Decimal::Divide(D("10"), D("3"), 2).ToString(), "3.33");
    EXPECT_EQ(Decimal::Divide(D("20"), D("3"), 2).ToString(), "6.67");
    // The exact quotient is -0.125, a half at the third decimal, so it moves away from zero.
    EXPECT_EQ(Decimal::Divide(D("-1"), D("8"), 2).ToString(), "-0.13");
    EXPECT_EQ(Decimal::Divide(D("1234567890123456.78"), D("2"), 2).ToString(), "617283945061728.39");
    EXPECT_EQ(Decimal::Divide(D("1"), D("3000"), 2).ToString(), "0.00");
    // Without a requested scale, a quotient that ends is given without padding zeros, and one that
    // does not end is rounded at its last digit.
    EXPECT_EQ((D("1") / D("4")).ToString(), "0.25");
    EXPECT_EQ((D("2") / D("3")).ToString(), "0.66666666666666666667");
    struct Round {
        const char* in;
        int scale;
        const char* out;
    };
    // A negative scale rounds left of the point, so 1234.5 at -2 gives 1200, and a larger scale
    // pads with zeros. 1.005 would come out as 1.00 through a double, which holds slightly less
    // than the half.
    const Round rounds[] = {
        {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"}, {"-0.005", 2, "-0.01"}, {"0.004", 2, "0.00"},
        {"2.5", 0, "3"},        {"-2.5", 0, "-3"},      {"1.005", 2, "1.01"},   {"1234.5", -2, "1200"},
        {"1.2", 4, "1.2000"},   {"99.995", 2, "100.00"},
    };
    for (const auto& r : rounds) EXPECT_EQ(D(r.in).Rounded(r.scale).ToString(), QString::fromLatin1(r.out)) << r.in;
    // Fourteen digits end at the hundreds here; the remaining 56.78 is over half of 100, so 1234
    // becomes 1235 in that place.
    EXPECT_EQ(D("1234567890123456.78").RoundedToSignificant(14).ToString(), "1234567890123500");
    EXPECT_EQ(D("0.123456789012345678").RoundedToSignificant(14).ToString(), "0.12345678901235");
    EXPECT_EQ(MessageOf<data::EVariantError>([] { D("99999999999999999999999999999999999999") + D("1"); }),
              "Decimal overflow");
    EXPECT_EQ(MessageOf<data::EVariantError>([] { Decimal::Divide(D("1"), D("0"), 2); }), "Division by zero");
    EXPECT_TRUE(D("1.50") == D("1.5"));
    EXPECT_TRUE(D("-0.005") < D("0"));
    EXPECT_TRUE(D("1234567890123456.78") > D("1234567890123456.77"));
    // As doubles both sides would be 10, so the order has to come from the exact digits.
    EXPECT_TRUE(D("10") > D("9.99999999999999999999999999999999999"));
}

// In a variant a decimal stays exact with decimals and integers, gives a float with a float,
// and NULL raises as it does for every other number.
TEST(DecimalTest, VariantRules) {
    const Variant a(D("1234567890123456.78"));
    EXPECT_EQ((a + Variant(1)).type(), Variant::Type::Decimal);
    EXPECT_EQ((a + Variant(1)).AsString(), "1234567890123457.78");
    // The text operand is read as a decimal, so the cents cancel exactly.
    EXPECT_EQ((a - Variant("0.78")).AsString(), "1234567890123456");
    EXPECT_EQ((Variant(D("0.1")) * Variant(3)).AsString(), "0.3");
    EXPECT_EQ((Variant(D("1")) / Variant(D("8"))).AsString(), "0.125");
    EXPECT_EQ((Variant(D("1.5")) + Variant(0.25)).type(), Variant::Type::Float);
    EXPECT_EQ((-a).AsString(), "-1234567890123456.78");
    // NULL is tried on the right and on the left, since either side may decide how the operation
    // is carried out.
    for (const auto& op : std::initializer_list<std::function<void()>>{
             [&] { (void)(a + Variant()); }, [&] { (void)(Variant() * a); }, [&] { (void)(a / Variant()); }}) {
        EXPECT_EQ(MessageOf<data::EVariantError>(op), "Invalid variant operation");
    }
    EXPECT_TRUE(Variant(D("2.50")) == Variant(int64_t(0)) + Variant(2.5));
    EXPECT_TRUE(Variant(D("3.00")) == Variant(3));
    // The two differ by less than a double's step at this size, so a comparison through doubles
    // would call them equal.
    EXPECT_FALSE(Variant(D("1234567890123456.78")) == Variant(D("1234567890123456.79")));
    // Zero is not equal to NULL, although NULL read as a decimal below gives 0.
    EXPECT_FALSE(Variant(D("0")) == Variant());
    EXPECT_EQ(Variant(D("-2.5")).AsInt64(), -3);
    EXPECT_DOUBLE_EQ(a.AsFloat(), 1234567890123456.78);
    EXPECT_EQ(Variant("99999999999999.99").AsDecimal().ToString(), "99999999999999.99");
    EXPECT_EQ(Variant().AsDecimal().ToString(), "0");
    EXPECT_EQ(Variant(D("12.5")).ToQVariant().toString(), "12.5");
}

// The platform's format strings: sections, "0"/"#" digits, thousands, the decimal point,
// literals, rounding halves away from zero on the exact digits.
TEST(DecimalTest, FormatFloatWritesTheFormat) {
    struct Case {
        const char* format;
        const char* value;
        const char* text;
    };
    // The section is chosen after rounding: 0.001 under "0.00" becomes zero and takes the third
    // section, and -0.004 loses its sign. An empty negative section falls back to the first with a
    // minus sign, so -1 gives -1.00.
    const Case cases[] = {
        {"0.00", "0", "0.00"},
        {"0.00", "1234.5", "1234.50"},
        {"0.00", "-0.005", "-0.01"},
        {"0.00", "-0.004", "0.00"},
        {"0.00", "2.675", "2.68"},
        {"#,##0.00", "1234567890123456.78", "1,234,567,890,123,456.78"},
        {"#,##0.00", "-99999999999999.99", "-99,999,999,999,999.99"},
        {"#,##0.00", "999.999", "1,000.00"},
        {"#,##0", "100", "100"},
        {"0.###", "1.5", "1.5"},
        {"0.###", "2", "2"},
        {"0.###", "12345678901.123456", "12345678901.123"},
        {"0.000000", "12345678901.123456", "12345678901.123456"},
        {"#.##", "0.5", ".5"},
        {"#.##", "0", ""},
        {"000", "7", "007"},
        {"0", "2.5", "3"},
        {"0.00;(0.00)", "-12.3", "(12.30)"},
        {"0.00;(0.00)", "12.3", "12.30"},
        {"0.00;(0.00);零", "0.001", "零"},
        {"0.00;;零", "-1", "-1.00"},
        {"0.00;;'-'", "0", "-"},
        {"¥#,##0.00", "1234.5", "¥1,234.50"},
        {"0.00元", "5", "5.00元"},
        {"'#'0", "5", "#5"},
        {"", "12.50", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.value);
        // Formats and expected texts hold characters outside Latin-1, so they are read as UTF-8.
        EXPECT_EQ(data::FormatFloat(QString::fromUtf8(c.format), D(c.value)), QString::fromUtf8(c.text));
    }
    // A float on its 15 significant digits, as it is shown elsewhere.
    EXPECT_EQ(data::FormatFloat(QStringLiteral("0.00"), 1.005), "1.01");
    EXPECT_EQ(data::FormatFloat(QStringLiteral("#,##0.00"), 0.1 + 0.2), "0.30");
    EXPECT_EQ(data::FormatFloat(QString(), 1e20), "1E20");
}

}  // namespace
