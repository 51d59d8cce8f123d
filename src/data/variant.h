#pragma once
// The value type that moves between the two databases, with the platform's rules:
//  - NULL stays NULL when copied;
//  - NULL reads as "" as text, 0 as a number, false as a flag;
//  - arithmetic on NULL raises EVariantError("Invalid variant operation");
//  - a float becomes text with up to 15 significant digits, "." as the separator
//    whatever the locale, no trailing zeros;
//  - dates go into SQL text as yyyy-MM-dd;
//  - an exact decimal (a `numeric` value) keeps every digit: as text, in SQL and in sums,
//    differences and products; mixed with a float it gives a float, with an integer a decimal.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

#include "data/decimal.h"
#include "data/errors.h"

namespace data {

class Variant {
public:
    enum class Type { Null, Bool, Int, Float, String, DateTime, Decimal, Bytes };

    Variant() = default;                       // NULL
    Variant(bool v) : v_(v) {}                  // NOLINT(google-explicit-constructor)
    Variant(int v) : v_(int64_t(v)) {}          // NOLINT
    Variant(int64_t v) : v_(v) {}               // NOLINT
    Variant(double v) : v_(v) {}                // NOLINT
    Variant(const Decimal& v) : v_(v) {}        // NOLINT
    Variant(const QString& v) : v_(v) {}        // NOLINT
    Variant(const char* utf8) : v_(QString::fromUtf8(utf8)) {}  // NOLINT
    // An invalid date or date-time is NULL.
    Variant(const QDateTime& v);                // NOLINT
    Variant(const QDate& v);                    // NOLINT

    static Variant Null() { return Variant(); }
    // A byte string (a `bytes` field's value); as text it reads as UTF-8.
    static Variant FromBytes(const QByteArray& bytes);
    // From a driver value: a null or invalid QVariant becomes NULL; numbers of any width
    // become Int or Float, dates and times DateTime, everything else String.
    static Variant FromQVariant(const QVariant& v);
    // For binding into a driver statement: NULL becomes a null QVariant.
    QVariant ToQVariant() const;

    Type type() const;
    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }

    // Conversions. Text that is not a number raises EConvertError with the platform's
    // wording ("'abc' is not a valid integer value"). A float becomes an integer rounded
    // to the nearest (ties to even); a date as a number counts days from 1899-12-30.
    // AsDateTime of NULL is an invalid QDateTime.
    QString AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    // The exact decimal: NULL is 0, an integer exactly, a float as its text of 15 significant
    // digits, a text as written (EConvertError when it is no number).
    Decimal AsDecimal() const;
    // The bytes of a byte string; any other value as its text in UTF-8 (NULL is empty).
    QByteArray AsBytes() const;

    // Text as it goes into a SQL statement: a quoted literal for text (inner quotes
    // doubled), a bare decimal for numbers, 'yyyy-MM-dd' for a date, NULL for NULL.
    QString ToSqlLiteral() const;

    // Arithmetic and comparison: NULL raises EVariantError. A decimal with a decimal or an
    // integer is exact (a quotient keeps up to 20 more fraction digits); with a float it is
    // a float.
    Variant operator+(const Variant& o) const;
    Variant operator-(const Variant& o) const;
    Variant operator*(const Variant& o) const;
    Variant operator/(const Variant& o) const;
    Variant operator-() const;
    // Equality as the platform compares variants: NULL equals only NULL; numbers by
    // value (a float against a float's value, decimals and integers exactly); text exactly
    // (case-sensitive); byte strings byte for byte.
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

    // Float to text as the platform did: up to 15 significant digits, "." separator.
    static QString FormatFloat(double v);
    // 'yyyy-MM-dd'.
    static QString FormatSqlDate(const QDate& d);
    // SQL string literal: single quotes, inner single quotes doubled.
    static QString QuotedStr(const QString& s);

private:
    std::variant<std::monostate, bool, int64_t, double, QString, QDateTime, Decimal, QByteArray> v_;
};

// A date-time text with the fraction of its seconds cut after the milliseconds, which is
// all a date-time holds here: parsed as it stands, "23:59:59.9995" would round up to the
// next second (and a period's last moment into the next day).
QString TruncatedToMilliseconds(const QString& text);

// The letter of a text flag of the source ("T", "F", "O", ...) as the source's own statements
// read it: letter case and surrounding blanks do not count, so ' t ' is "T". NULL (and a text
// of blanks) is the empty text.
inline QString FlagLetter(const Variant& v) { return v.IsNull() ? QString() : v.AsString().trimmed().toUpper(); }
// A key (a name, a code, a full name) that names nothing: NULL, empty or all blanks. The
// source's "=" ignores trailing blanks, so a key of blanks is the empty key there; every list
// takes it for an empty key, as it takes NULL.
inline bool EmptyKey(const QString& key) { return key.trimmed().isEmpty(); }
inline bool EmptyKey(const Variant& key) { return key.IsNull() || EmptyKey(key.AsString()); }
// A text flag of the source ("T"/"F") as 1 for "T" (read by FlagLetter) and 0 for anything else.
inline int FlagFromText(const Variant& v) { return FlagLetter(v) == QLatin1String("T") ? 1 : 0; }

}  // namespace data
