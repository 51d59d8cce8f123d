/*
 * Converts, combines and compares values whose type is known only at run time, and writes them as
 * text or SQL literals. type() tells which kind v_ holds, and the conversions and operators branch
 * on it. Null reads as zero, false or empty in the As conversions, yet raises in arithmetic. The
 * binary operators meet in Arithmetic, which tries text, date, whole-number, decimal and float
 * handling in that order and reads its operands through the As conversions. Dates count as days on
 * one number scale, which conversion and arithmetic share.
 */
#include "data/variant.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace data {

namespace {

// Raised by the operators when the operand types do not fit; kInvalidConversion is the counterpart
// for the As conversions.
const QString kInvalidOperation = QStringLiteral("Invalid variant operation");
const QString kInvalidConversion = QStringLiteral("Invalid variant type conversion");

// Day 0 of the platform's date numbers; a date as a number counts days from it.
const QDate kDayZero(1899, 12, 30);

[[noreturn]] void RaiseNotInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

[[noreturn]] void RaiseNotFloat(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void RaiseOverflow(const char* from, const char* to) {
    throw EVariantError(
        QStringLiteral("Overflow while converting variant of type (%1) into type (%2)").arg(from, to));
}

// Bool counts as a whole number, 1 or 0, in arithmetic and comparison: True + True gives the Int
// 2.
bool IsIntegral(Variant::Type t) { return t == Variant::Type::Int || t == Variant::Type::Bool; }
bool IsNumeric(Variant::Type t) {
    return IsIntegral(t) || t == Variant::Type::Float || t == Variant::Type::Decimal;
}

// Blanks around the number are allowed, but a fraction, an empty text or a value beyond int64
// raises: " 12 " gives 12, "12.0" is refused. The message quotes the text untrimmed.
int64_t ParseInteger(const QString& text) {
    bool ok = false;
    const int64_t n = text.trimmed().toLongLong(&ok, 10);
    if (!ok) RaiseNotInteger(text);
    return n;
}

double ParseFloat(const QString& text) {
    bool ok = false;
    // QString::toDouble reads the C locale's form ("." separator) whatever the process locale.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) RaiseNotFloat(text);
    return d;
}

// Nearest whole number, ties to even, as the platform rounds a float into an integer.
int64_t RoundToInt64(double d) {
    const double r = std::nearbyint(d);
    // The upper bound is 2^63 itself and is excluded, because the largest int64 has no exact
    // double. The check must come before the cast, whose result is undefined outside the range or
    // for NaN.
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        RaiseOverflow("Double", "Int64");
    return int64_t(r);
}

QDateTime DateTimeFromDays(double days) {
    // floor, not truncation, keeps the time part non-negative before day zero: -1.25 splits into
    // day -2 and 0.75, giving 1899-12-28 18:00. DaysFromDateTime turns that back into -2 + 0.75 =
    // -1.25.
    const double whole = std::floor(days);
    // Rounding to the millisecond absorbs the error of the binary fraction. It may reach a full
    // 86400000, which addMSecs then carries into the next day.
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double DaysFromDateTime(const QDateTime& dt) {
    const double days = double(kDayZero.daysTo(dt.date()));
    return days + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime ParseDateTime(const QString& text) {
    // Digits past the millisecond are cut first, so that a finer server timestamp fits the formats
    // tried below. The first format that parses wins, and a date alone, tried last, gives the
    // start of that day.
    const QString t = TruncatedToMilliseconds(text.trimmed());
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        for (const char* format : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm"}) {
            dt = QDateTime::fromString(t, QString::fromLatin1(format));
            if (dt.isValid()) break;
        }
    }
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) dt = d.startOfDay();
    }
    if (!dt.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return dt;
}

// Decides whether a date is written without its time. A moment stored at exactly 00:00 cannot be
// told from a plain date.
bool MidnightOnly(const QDateTime& dt) { return dt.time().msecsSinceStartOfDay() == 0; }

}  // namespace

QString TruncatedToMilliseconds(const QString& text) {
    // Matches only where a fourth fraction digit follows minutes or seconds, so 10:20:30.1234567
    // becomes 10:20:30.123 while a plain number such as 3.14159 is left alone. The digits are cut,
    // not rounded, so .9999999 becomes .999 and never moves into the next second.
    static const QRegularExpression excess(QStringLiteral("(\\d:\\d\\d[.,]\\d{3})\\d+"));
    return QString(text).replace(excess, QStringLiteral("\\1"));
}

Variant::Variant(const QDateTime& v) {
    // An invalid date leaves the value Null, so a DateTime built here always holds a valid one.
    if (v.isValid()) v_ = v;
}

Variant::Variant(const QDate& v) {
    if (v.isValid()) v_ = v.startOfDay();
}

// The way to keep raw bytes as Bytes: FromQVariant reads a byte array as UTF-8 text and yields a
// String.
Variant Variant::FromBytes(const QByteArray& bytes) {
    Variant v;
    v.v_ = bytes;
    return v;
}

Variant Variant::FromQVariant(const QVariant& v) {
    // A typed but null QVariant becomes Null as well, so its column type is lost here.
    if (!v.isValid() || v.isNull()) return Variant();
    switch (v.typeId()) {
        case QMetaType::Bool:
            return Variant(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return Variant(int64_t(v.toLongLong()));
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong u = v.toULongLong();
            // A value above 9223372036854775807 would turn negative as int64, so it becomes a
            // Float, at the price of its last digits.
            if (u > qulonglong(std::numeric_limits<int64_t>::max())) return Variant(double(u));
            return Variant(int64_t(u));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return Variant(v.toDouble());
        case QMetaType::QDate:
            return Variant(v.toDate());
        case QMetaType::QDateTime:
            return Variant(v.toDateTime());
        case QMetaType::QTime:
            // A time alone is placed on day zero, so as a number it is just the fraction of a day:
            // 06:00 reads as 0.25.
            return Variant(QDateTime(kDayZero, v.toTime()));
        case QMetaType::QByteArray:
            return Variant(QString::fromUtf8(v.toByteArray()));
        default:
            return Variant(v.toString());
    }
}

QVariant Variant::ToQVariant() const {
    switch (type()) {
        case Type::Null: return QVariant();
        case Type::Bool: return QVariant(std::get<bool>(v_));
        case Type::Int: return QVariant(qlonglong(std::get<int64_t>(v_)));
        case Type::Float: return QVariant(std::get<double>(v_));
        case Type::String: {
            // A null QString is sent as SQL NULL by the drivers; an empty text must stay
            // an empty text.
            const QString& text = std::get<QString>(v_);
            return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
        }
        case Type::DateTime: return QVariant(std::get<QDateTime>(v_));
        // Every digit, as the text the server reads into the column's own type.
        case Type::Decimal: return QVariant(std::get<Decimal>(v_).ToString());
        case Type::Bytes: return QVariant(std::get<QByteArray>(v_));
    }
    return QVariant();
}

Variant::Type Variant::type() const {
    // The numbers are the positions of the alternatives in v_'s declaration, so the two must
    // change together. Every std::get in this class relies on the answer and throws if it names
    // the wrong alternative.
    switch (v_.index()) {
        case 1: return Type::Bool;
        case 2: return Type::Int;
        case 3: return Type::Float;
        case 4: return Type::String;
        case 5: return Type::DateTime;
        case 6: return Type::Decimal;
        case 7: return Type::Bytes;
        default: return Type::Null;
    }
}

QString Variant::AsString() const {
    switch (type()) {
        case Type::Null: return QString();
        case Type::Bool: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
        case Type::Int: return QString::number(std::get<int64_t>(v_));
        case Type::Float: return FormatFloat(std::get<double>(v_));
        case Type::String: return std::get<QString>(v_);
        case Type::DateTime: {
            const QDateTime& dt = std::get<QDateTime>(v_);
            // Milliseconds are dropped in this text, 10:20:30.500 reading as 10:20:30;
            // ToSqlLiteral keeps them.
            return dt.toString(MidnightOnly(dt) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        case Type::Decimal: return std::get<Decimal>(v_).ToNormalizedString();
        case Type::Bytes: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return QString();
}

// Floats and dates round to the nearest whole number, ties to even: 2.5 gives 2, 3.5 gives 4, and
// 1899-12-31 18:00, day 1.75, gives 2. A text is parsed strictly instead, so "2.5" raises.
int64_t Variant::AsInt64() const {
    switch (type()) {
        case Type::Null: return 0;
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return std::get<int64_t>(v_);
        case Type::Float: return RoundToInt64(std::get<double>(v_));
        case Type::String: return ParseInteger(std::get<QString>(v_));
        case Type::DateTime: return RoundToInt64(DaysFromDateTime(std::get<QDateTime>(v_)));
        // Rounded to no decimals first, since the conversion to int64 by itself would cut the
        // fraction off.
        case Type::Decimal: return std::get<Decimal>(v_).Rounded(0).ToInt64Truncated();
        case Type::Bytes: throw EVariantError(kInvalidConversion);
    }
    return 0;
}

int32_t Variant::AsInteger() const {
    const int64_t n = AsInt64();
    // Narrowing is checked here because AsInt64 accepts the wider range. A text such as
    // "3000000000" is reported as an invalid integer, like any other bad text, while other types
    // raise an overflow naming their source type.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        if (type() == Type::String) RaiseNotInteger(std::get<QString>(v_));
        RaiseOverflow(type() == Type::Float ? "Double" : type() == Type::Decimal ? "Decimal" : "Int64", "Integer");
    }
    return int32_t(n);
}

double Variant::AsFloat() const {
    switch (type()) {
        case Type::Null: return 0.0;
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        // Exact up to 2^53; a larger whole number may be rounded to the nearest double.
        case Type::Int: return double(std::get<int64_t>(v_));
        case Type::Float: return std::get<double>(v_);
        case Type::String: return ParseFloat(std::get<QString>(v_));
        case Type::DateTime: return DaysFromDateTime(std::get<QDateTime>(v_));
        case Type::Decimal: return std::get<Decimal>(v_).ToDouble();
        case Type::Bytes: throw EVariantError(kInvalidConversion);
    }
    return 0.0;
}

bool Variant::AsBoolean() const {
    switch (type()) {
        case Type::Null: return false;
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_) != 0;
        case Type::Float: return std::get<double>(v_) != 0.0;
        case Type::String: {
            const QString t = std::get<QString>(v_).trimmed();
            // A blank text is false, as Null is, rather than an error.
            if (t.isEmpty()) return false;
            for (const char* yes : {"True", "T", "1"})
                if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
            for (const char* no : {"False", "F", "0"})
                if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
            bool ok = false;
            // Text that is none of the words still counts if it is a number: "2.5" is true, "0.00"
            // is false. Anything else raises.
            const double d = t.toDouble(&ok);
            if (ok) return d != 0.0;
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(std::get<QString>(v_)));
        }
        case Type::DateTime: throw EVariantError(kInvalidConversion);
        case Type::Decimal: return !std::get<Decimal>(v_).IsZero();
        case Type::Bytes: throw EVariantError(kInvalidConversion);
    }
    return false;
}

QDateTime Variant::AsDateTime() const {
    switch (type()) {
        // Null gives an invalid QDateTime, which the constructor turns back into Null.
        case Type::Null: return QDateTime();
        case Type::Bool: throw EVariantError(kInvalidConversion);
        case Type::Int:
        case Type::Float:
        // A number is read as days from day zero: 1.5 gives 1899-12-31 12:00.
        case Type::Decimal: return DateTimeFromDays(AsFloat());
        case Type::String: return ParseDateTime(std::get<QString>(v_));
        case Type::DateTime: return std::get<QDateTime>(v_);
        case Type::Bytes: throw EVariantError(kInvalidConversion);
    }
    return QDateTime();
}

Decimal Variant::AsDecimal() const {
    switch (type()) {
        case Type::Null: return Decimal();
        case Type::Bool: return Decimal(std::get<bool>(v_) ? 1 : 0);
        case Type::Int: return Decimal(std::get<int64_t>(v_));
        case Type::Float: return Decimal::FromDouble(std::get<double>(v_));
        case Type::String: return Decimal::FromString(std::get<QString>(v_));
        // Dates go through the same day count as AsFloat, so the time of day becomes the fraction.
        case Type::DateTime: return Decimal::FromDouble(DaysFromDateTime(std::get<QDateTime>(v_)));
        case Type::Decimal: return std::get<Decimal>(v_);
        case Type::Bytes: throw EVariantError(kInvalidConversion);
    }
    return Decimal();
}

QByteArray Variant::AsBytes() const {
    if (type() == Type::Bytes) return std::get<QByteArray>(v_);
    // Types other than Bytes give the UTF-8 form of their AsString text; Null gives an empty
    // array.
    return AsString().toUtf8();
}

QString Variant::ToSqlLiteral() const {
    switch (type()) {
        case Type::Null: return QStringLiteral("NULL");
        // Written as a digit, not as the True or False of AsString, which would stand in the
        // statement as a bare word.
        case Type::Bool: return std::get<bool>(v_) ? QStringLiteral("1") : QStringLiteral("0");
        case Type::Int:
        case Type::Float: return AsString();
        // Uses ToString, as ToQVariant does, and not the normalized form that AsString shows.
        case Type::Decimal: return std::get<Decimal>(v_).ToString();
        case Type::String:
        case Type::Bytes: return QuotedStr(AsString());
        case Type::DateTime: {
            const QDateTime& dt = std::get<QDateTime>(v_);
            if (MidnightOnly(dt)) return QuotedStr(FormatSqlDate(dt.date()));
            // The fraction is written only when there is one: 10:20:30.050 keeps its .050, while
            // 10:20:30 ends at the seconds.
            const bool ms = dt.time().msec() != 0;
            return QuotedStr(dt.toString(ms ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        }
    }
    return QStringLiteral("NULL");
}

namespace {

enum class Op { Add, Sub, Mul, Div };

// The order of the checks sets the meaning. Two texts joined by + are concatenated, so "1" + "2"
// is "12", but with any other operator they reach the float path at the end, so "5" - "2" is the
// Float 3.
Variant Arithmetic(const Variant& a, const Variant& b, Op op) {
    using T = Variant::Type;
    if (a.IsNull() || b.IsNull()) throw EVariantError(kInvalidOperation);
    const T ta = a.type();
    const T tb = b.type();
    if (op == Op::Add && ta == T::String && tb == T::String) return Variant(a.AsString() + b.AsString());
    if (ta == T::DateTime || tb == T::DateTime) {
        // Dates count in days: date +/- number is a date, date - date a number of days.
        if (op == Op::Add && (ta != T::DateTime || tb != T::DateTime))
            return Variant(DateTimeFromDays(a.AsFloat() + b.AsFloat()));
        if (op == Op::Sub && ta == T::DateTime && tb != T::DateTime)
            return Variant(DateTimeFromDays(a.AsFloat() - b.AsFloat()));
        if (op == Op::Sub && ta == T::DateTime && tb == T::DateTime) return Variant(a.AsFloat() - b.AsFloat());
        // Left over are date + date, a number minus a date, and multiplying or dividing a date.
        throw EVariantError(kInvalidOperation);
    }
    // Division never takes this path, so 7 / 2 is the Float 3.5 and not 3.
    if (op != Op::Div && IsIntegral(ta) && IsIntegral(tb)) {
        const int64_t x = a.AsInt64();
        const int64_t y = b.AsInt64();
        int64_t r = 0;
        bool overflow = false;
        switch (op) {
            case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
            case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
            case Op::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
            case Op::Div: break;
        }
        // On overflow r holds a wrapped value and is dropped; the sum is done again in floats
        // below, so 9223372036854775807 + 1 becomes a Float instead of a negative number.
        if (!overflow) return Variant(r);
    }
    // Must stand before the conversions below, so that bytes raise an invalid operation rather
    // than an invalid conversion.
    if (ta == T::Bytes || tb == T::Bytes) throw EVariantError(kInvalidOperation);
    // A decimal keeps its digits with a decimal or a whole number (or a text, read as one);
    // a float makes the result a float.
    if ((ta == T::Decimal || tb == T::Decimal) && ta != T::Float && tb != T::Float) {
        // Each operator returns from this switch, so a decimal never falls through to the float
        // code.
        const Decimal x = a.AsDecimal();
        const Decimal y = b.AsDecimal();
        switch (op) {
            case Op::Add: return Variant(x + y);
            case Op::Sub: return Variant(x - y);
            case Op::Mul: return Variant(x * y);
            case Op::Div: return Variant(x / y);
        }
    }
    const double x = a.AsFloat();
    const double y = b.AsFloat();
    switch (op) {
        case Op::Add: return Variant(x + y);
        case Op::Sub: return Variant(x - y);
        case Op::Mul: return Variant(x * y);
        case Op::Div:
            // Checked explicitly because a double division by zero would quietly give infinity or
            // NaN. Dividing two whole numbers ends here too, so 1 / 0 raises.
            if (y == 0.0) throw EVariantError(QStringLiteral("Floating point division by zero"));
            return Variant(x / y);
    }
    return Variant();
}

}  // namespace

Variant Variant::operator+(const Variant& o) const { return Arithmetic(*this, o, Op::Add); }
Variant Variant::operator-(const Variant& o) const { return Arithmetic(*this, o, Op::Sub); }
Variant Variant::operator*(const Variant& o) const { return Arithmetic(*this, o, Op::Mul); }
Variant Variant::operator/(const Variant& o) const { return Arithmetic(*this, o, Op::Div); }

Variant Variant::operator-() const {
    switch (type()) {
        case Type::Null: throw EVariantError(kInvalidOperation);
        case Type::Bool:
        // Subtracting from zero reuses the overflow handling of Arithmetic: the smallest int64 has
        // no positive counterpart and becomes a Float. True gives the Int -1.
        case Type::Int: return Arithmetic(Variant(int64_t(0)), *this, Op::Sub);
        case Type::Float:
        // A text is read as a number, so "2.5" gives the Float -2.5, and text that is no number
        // raises.
        case Type::String: return Variant(-AsFloat());
        case Type::Decimal: return Variant(-std::get<Decimal>(v_));
        case Type::DateTime:
        case Type::Bytes: throw EVariantError(kInvalidOperation);
    }
    return Variant();
}

bool Variant::operator==(const Variant& o) const {
    const Type ta = type();
    const Type tb = o.type();
    // Null equals only Null, unlike in SQL, and comparing with it does not raise as arithmetic
    // does.
    if (ta == Type::Null || tb == Type::Null) return ta == tb;
    if (IsNumeric(ta) && IsNumeric(tb)) {
        // Whole numbers are compared as int64 because doubles would make 9007199254740993 and
        // 9007199254740992 equal. With a Float on either side the comparison is made in doubles; a
        // Decimal against a whole number is compared as decimals.
        if (IsIntegral(ta) && IsIntegral(tb)) return AsInt64() == o.AsInt64();
        if (ta == Type::Float || tb == Type::Float) return AsFloat() == o.AsFloat();
        return AsDecimal() == o.AsDecimal();
    }
    // Outside the numeric types nothing is converted, so the text "1" does not equal the number 1.
    if (ta != tb) return false;
    if (ta == Type::String) return std::get<QString>(v_) == std::get<QString>(o.v_);
    if (ta == Type::Bytes) return std::get<QByteArray>(v_) == std::get<QByteArray>(o.v_);
    return std::get<QDateTime>(v_) == std::get<QDateTime>(o.v_);
}

// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written "0.3". The text may
// therefore not read back as exactly the same double.
QString Variant::FormatFloat(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0.0) return QStringLiteral("0");  // also -0
    // 'g' with 15 digits switches to the exponent form exactly where the platform did
    // (exponent below -4 or from 15 on) and drops trailing zeros; only the exponent's
    // spelling differs: "1e+20" is written "1E20", "1e-05" "1E-5".
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    // toInt drops the plus sign and the padding zeros of the exponent but keeps a minus.
    if (e >= 0) s = s.left(e) + QLatin1Char('E') + QString::number(s.mid(e + 1).toInt());
    return s;
}

// An invalid date gives an empty text.
QString Variant::FormatSqlDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString Variant::QuotedStr(const QString& s) {
    QString inner = s;
    // Inner quotes are doubled before the outer ones are added, otherwise the outer ones would be
    // doubled too: it's becomes 'it''s'. Other characters, backslashes included, pass unchanged.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

}  // namespace data
