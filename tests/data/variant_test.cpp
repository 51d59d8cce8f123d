#include "data/variant.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>
#include <functional>
#include <limits>

using data::Variant;

namespace {

struct TextCase {
    const char* name;
    Variant value;
    const char* text;
};

TEST(VariantTest, TextOfEveryKind) {
    const TextCase cases[] = {
        {"null", Variant(), ""},
        {"true", Variant(true), "True"},
        {"false", Variant(false), "False"},
        {"int", Variant(42), "42"},
        {"negative int64", Variant(int64_t(-9000000000)), "-9000000000"},
        {"float sum", Variant(0.1) + Variant(0.2), "0.3"},
        {"float third", Variant(1.0 / 3.0), "0.333333333333333"},
        {"integral float", Variant(12.0), "12"},
        {"trailing zeros dropped", Variant(2.50), "2.5"},
        {"negative float", Variant(-1234.5678), "-1234.5678"},
        {"large plain", Variant(123456789012345.0), "123456789012345"},
        {"exponent from 15", Variant(1e15), "1E15"},
        {"large exponent", Variant(1e20), "1E20"},
        {"mantissa kept", Variant(1.5e20), "1.5E20"},
        {"small plain", Variant(0.0001), "0.0001"},
        {"small exponent", Variant(1e-5), "1E-5"},
        {"small mantissa", Variant(-2.5e-7), "-2.5E-7"},
        {"negative zero", Variant(-0.0), "0"},
        {"text", Variant("abc"), "abc"},
        {"date only at midnight", Variant(QDate(2024, 3, 5)), "2024-03-05"},
        {"date and time", Variant(QDateTime(QDate(2024, 3, 5), QTime(13, 4, 9))), "2024-03-05 13:04:09"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.AsString(), QString::fromUtf8(c.text)) << c.name;
}

TEST(VariantTest, FloatTextIgnoresTheProcessLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Variant(1234.5).AsString(), "1234.5");
    EXPECT_EQ(Variant("2.5").AsFloat(), 2.5);
    QLocale::setDefault(saved);
}

TEST(VariantTest, NullReadsAsEmptyZeroAndFalse) {
    const Variant n;
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(n.AsString(), "");
    EXPECT_EQ(n.AsInteger(), 0);
    EXPECT_EQ(n.AsFloat(), 0.0);
    EXPECT_FALSE(n.AsBoolean());
    EXPECT_FALSE(n.AsDateTime().isValid());
    const Variant copy = n;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_TRUE(copy.IsNull());
    EXPECT_TRUE(Variant(QDateTime()).IsNull());
    EXPECT_TRUE(Variant(QDate()).IsNull());
}

TEST(VariantTest, ArithmeticOnNullRaises) {
    const std::function<Variant()> ops[] = {
        [] { return Variant() + Variant(1); }, [] { return Variant(1) - Variant(); },
        [] { return Variant() * Variant(2.5); }, [] { return Variant("x") / Variant(); },
        [] { return -Variant(); },
    };
    for (const auto& op : ops) {
        try {
            op();
            ADD_FAILURE() << "no exception";
        } catch (const data::EVariantError& e) {
            EXPECT_EQ(e.Message(), "Invalid variant operation");
        }
    }
}

TEST(VariantTest, ArithmeticKeepsIntegersAndPromotesToFloat) {
    EXPECT_EQ((Variant(2) + Variant(3)).type(), Variant::Type::Int);
    EXPECT_EQ((Variant(2) + Variant(3)).AsInteger(), 5);
    EXPECT_EQ((Variant(2) * Variant(1.5)).type(), Variant::Type::Float);
    EXPECT_EQ((Variant(7) / Variant(2)).AsFloat(), 3.5);
    EXPECT_EQ((Variant("ab") + Variant("cd")).AsString(), "abcd");
    EXPECT_EQ((Variant("1.5") + Variant(1)).AsFloat(), 2.5);
    const Variant big(std::numeric_limits<int64_t>::max());
    EXPECT_EQ((big + Variant(1)).type(), Variant::Type::Float);  // no silent wrap-around
    EXPECT_THROW(Variant(1) / Variant(0), data::EVariantError);
    EXPECT_EQ((Variant(QDate(2024, 1, 31)) + Variant(1)).AsString(), "2024-02-01");
}

struct ConvertErrorCase {
    const char* name;
    std::function<void()> convert;
    const char* message;
};

TEST(VariantTest, BadTextRaisesConvertErrorWithPlatformWording) {
    const ConvertErrorCase cases[] = {
        {"integer", [] { Variant("abc").AsInteger(); }, "'abc' is not a valid integer value"},
        {"fraction as integer", [] { Variant("1.5").AsInt64(); }, "'1.5' is not a valid integer value"},
        {"integer overflow", [] { Variant("99999999999").AsInteger(); }, "'99999999999' is not a valid integer value"},
        {"float", [] { Variant("abc").AsFloat(); }, "'abc' is not a valid floating point value"},
        {"float with comma", [] { Variant("1,5").AsFloat(); }, "'1,5' is not a valid floating point value"},
        {"not a number word", [] { Variant("nan").AsFloat(); }, "'nan' is not a valid floating point value"},
        {"date", [] { Variant("2024-13-01").AsDateTime(); }, "'2024-13-01' is not a valid date and time"},
    };
    for (const auto& c : cases) {
        try {
            c.convert();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const data::EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
}

TEST(VariantTest, NumbersFromTextAndFloats) {
    EXPECT_EQ(Variant(" 12 ").AsInteger(), 12);
    EXPECT_EQ(Variant("-7").AsInt64(), -7);
    EXPECT_EQ(Variant("1e3").AsFloat(), 1000.0);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // ties go to the even neighbour
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.6).AsInteger(), -3);
    EXPECT_THROW(Variant(1e300).AsInt64(), data::EVariantError);
    EXPECT_THROW(Variant(int64_t(1) << 40).AsInteger(), data::EVariantError);
}

TEST(VariantTest, BooleanOfTextAndNumbers) {
    const std::pair<Variant, bool> cases[] = {
        {Variant("True"), true}, {Variant("true"), true}, {Variant("T"), true},  {Variant("1"), true},
        {Variant("F"), false},   {Variant("False"), false}, {Variant("0"), false}, {Variant(""), false},
        {Variant(2), true},      {Variant(0.0), false},    {Variant(-0.5), true},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(v.AsBoolean(), expected) << v.AsString().toStdString();
    EXPECT_THROW(Variant("maybe").AsBoolean(), data::EConvertError);
}

// The source's own statements read a flag without regard to letter case or blanks.
TEST(VariantTest, FlagFromTextIsOneForTInAnyCaseAndBlanks) {
    const std::pair<Variant, int> cases[] = {
        {Variant("T"), 1}, {Variant("t"), 1},   {Variant(" T "), 1}, {Variant("T "), 1}, {Variant("True"), 0},
        {Variant("F"), 0}, {Variant("f "), 0},  {Variant(), 0},      {Variant("  "), 0}, {Variant(1), 0},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(data::FlagFromText(v), expected) << v.AsString().toStdString();
}

TEST(VariantTest, EqualityByValueForNumbersExactForText) {
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(true), Variant(1));
    EXPECT_NE(Variant(1), Variant(1.5));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_NE(Variant(), Variant(""));
    EXPECT_EQ(Variant("abc"), Variant("abc"));
    EXPECT_NE(Variant("abc"), Variant("ABC"));
    EXPECT_NE(Variant("abc"), Variant("abc "));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_EQ(Variant(QDate(2024, 1, 1)), Variant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
}

TEST(VariantTest, SqlLiterals) {
    EXPECT_EQ(Variant().ToSqlLiteral(), "NULL");
    EXPECT_EQ(Variant("O'Brien").ToSqlLiteral(), "'O''Brien'");
    EXPECT_EQ(Variant(0.1 + 0.2).ToSqlLiteral(), "0.3");
    EXPECT_EQ(Variant(-5).ToSqlLiteral(), "-5");
    EXPECT_EQ(Variant(true).ToSqlLiteral(), "1");
    EXPECT_EQ(Variant(QDate(2023, 12, 1)).ToSqlLiteral(), "'2023-12-01'");
    EXPECT_EQ(Variant(QDateTime(QDate(2023, 12, 1), QTime(8, 30))).ToSqlLiteral(), "'2023-12-01 08:30:00'");
    EXPECT_EQ(Variant::FormatSqlDate(QDate(999, 2, 3)), "0999-02-03");
}

TEST(VariantTest, DatesFromText) {
    EXPECT_EQ(Variant("2024-02-29").AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(Variant("2024-02-29 10:11:12").AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
    EXPECT_EQ(Variant("2024-02-29T10:11:12").AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
    // A fraction past the milliseconds is cut, never rounded up into the next second or day.
    const struct {
        const char* text;
        QDateTime expected;
    } cut[] = {
        {"2024-06-30 23:59:59.9995", QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999))},
        {"2024-06-30T23:59:59.999999", QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999))},
        {"2024-06-30 10:00:00.1239", QDateTime(QDate(2024, 6, 30), QTime(10, 0, 0, 123))},
        {"2024-06-30 10:00:00.5", QDateTime(QDate(2024, 6, 30), QTime(10, 0, 0, 500))},
    };
    for (const auto& c : cut) EXPECT_EQ(Variant(c.text).AsDateTime(), c.expected) << c.text;
}

TEST(VariantTest, FromDriverValues) {
    struct Case {
        QVariant in;
        Variant::Type type;
        const char* text;
    };
    const Case cases[] = {
        {QVariant(), Variant::Type::Null, ""},
        {QVariant(QMetaType::fromType<int>()), Variant::Type::Null, ""},
        {QVariant(QMetaType::fromType<QString>()), Variant::Type::Null, ""},
        {QVariant(int(7)), Variant::Type::Int, "7"},
        {QVariant(uint(7)), Variant::Type::Int, "7"},
        {QVariant(qlonglong(-8000000000)), Variant::Type::Int, "-8000000000"},
        {QVariant(qulonglong(5)), Variant::Type::Int, "5"},
        {QVariant(short(-3)), Variant::Type::Int, "-3"},
        {QVariant(2.25), Variant::Type::Float, "2.25"},
        {QVariant(1.5f), Variant::Type::Float, "1.5"},
        {QVariant(true), Variant::Type::Bool, "True"},
        {QVariant(QDate(2020, 5, 6)), Variant::Type::DateTime, "2020-05-06"},
        {QVariant(QDateTime(QDate(2020, 5, 6), QTime(1, 2, 3))), Variant::Type::DateTime, "2020-05-06 01:02:03"},
        {QVariant(QByteArray("\xe4\xb8\xad")), Variant::Type::String, "中"},
        {QVariant(QString::fromUtf8("商品")), Variant::Type::String, "商品"},
    };
    for (const auto& c : cases) {
        const Variant v = Variant::FromQVariant(c.in);
        EXPECT_EQ(v.type(), c.type) << c.in.typeName();
        EXPECT_EQ(v.AsString(), QString::fromUtf8(c.text)) << c.in.typeName();
    }
    EXPECT_FALSE(Variant().ToQVariant().isValid());
    EXPECT_EQ(Variant(3).ToQVariant().toLongLong(), 3);
}

}  // namespace
