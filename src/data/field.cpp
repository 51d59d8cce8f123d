/*
 * Moves values between callers and a dataset's active record, and turns them into the form a
 * column can hold. Reads go through Value, on which the typed getters and DisplayText build;
 * writes end in SetValue, which passes the value to the dataset unconverted. Coerce and CheckFits
 * divide the checking: Coerce converts to the field's type and rounds decimals to scale, while
 * CheckFits refuses a text with U+0000 or a decimal with too many whole digits. CheckFits judges a
 * decimal only in Decimal form, so it belongs after Coerce.
 */
#include "data/field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/dataset.h"
#include "data/errors.h"
#include "data/number_format.h"

namespace data {

namespace {

// Compares the whole text without regard to case and does not trim, so the caller trims first.
bool OneOf(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Takes a number only when nothing is lost. The limits of the narrower integer types are left to
// Coerce.
int64_t ToWholeNumber(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Float: {
            const double d = v.AsFloat();
            // A fraction would be lost silently by rounding: refuse it instead.
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.AsString()));
            // Only finite whole figures below 2^63 in magnitude get here; casting a larger double
            // to int64_t would be undefined.
            return int64_t(d);
        }
        case Variant::Type::Decimal: {
            const Decimal d = v.AsDecimal();
            // 12.5 rounds to a different figure and is refused. Eighteen digits always fit in
            // int64_t, whose maximum has nineteen, so any longer number is refused without a
            // closer look.
            if (d.Rounded(0) != d || d.IntegerDigits() > 18)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.AsString()));
            return d.ToInt64Truncated();
        }
        case Variant::Type::DateTime:
        case Variant::Type::Bytes:
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.AsString()));
        default:
            return v.AsInt64();
    }
}

// Text of any kind: kept as it stands, an empty text included.
bool HoldsText(TFieldType t) {
    // Decides in Coerce whether blank text means NULL: three spaces stay three spaces in an
    // ftString field but clear an ftInteger one.
    return t == TFieldType::ftString || t == TFieldType::ftOther || t == TFieldType::ftMemo ||
           t == TFieldType::ftFmtMemo || t == TFieldType::ftGraphic || t == TFieldType::ftBytes;
}

}  // namespace

// Alignment and DisplayText both rely on this list: a type left out of it aligns left and ignores
// its display format.
bool IsNumericFieldType(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftWord:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            return true;
        default:
            return false;
    }
}

TField::TField(TDataSet* dataSet, const FieldDef& def, int index) : dataSet_(dataSet), def_(def), index_(index) {}

// The null test stands before the dataset call, so a field without a dataset simply cannot be
// modified.
bool TField::CanModify() const { return !readOnly_ && dataSet_ != nullptr && dataSet_->CanModify(); }

// A field without a dataset reads as NULL. A lookup is tested before the record is read, because
// its value comes from another dataset.
Variant TField::Value() const {
    if (!dataSet_) return Variant();
    if (Lookup()) return dataSet_->LookupFieldValue(*this);
    return dataSet_->ActiveValue(index_);
}

void TField::SetValue(const Variant& v) {
    if (def_.type == TFieldType::ftDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(def_.name));
    dataSet_->SetFieldValue(index_, v);
}

// A handler replaces the default store: it has to assign the value itself, and through SetAsString
// or SetValue, since SetText would call it again.
void TField::SetText(const QString& text) {
    if (OnSetText) OnSetText(*this, text);
    else SetAsString(text);
}

// The flag is needed because alignment_ starts as left: without it, a number field set to left on
// purpose would look the same as one never set.
TFieldAlignment TField::Alignment() const {
    if (hasAlignment_) return alignment_;
    return IsNumericFieldType(def_.type) ? TFieldAlignment::taRightJustify : TFieldAlignment::taLeftJustify;
}

QString TField::DisplayText() const {
    if (displayFormat_.isEmpty() || !IsNumericFieldType(def_.type)) return AsString();
    const Variant v = Value();
    // NULL leaves before any conversion, so it shows as an empty text and not as a formatted
    // number.
    if (v.IsNull()) return QString();
    // A float is formatted as a double; whole numbers and decimals share the exact Decimal path
    // below.
    if (v.type() == Variant::Type::Float) return FormatFloat(displayFormat_, v.AsFloat());
    return FormatFloat(displayFormat_, v.AsDecimal());
}

void TField::SetIndex(int i) { dataSet_->MoveField(index_, i); }

Variant TField::FitDecimal(const Decimal& d) const {
    if (def_.precision <= 0) return Variant(d);
    // A declared size outside the precision is pulled into range, so size 7 with precision 5
    // counts as 5. The test above keeps the bounds in order, as std::clamp requires.
    const int scale = std::clamp(def_.size, 0, def_.precision);
    if (d.Scale() <= scale) return Variant(d);
    const Decimal rounded = d.Rounded(scale);
    // Rounded as the server would; but a figure rounded away whole would be written as a
    // zero the source never held: the record is refused instead, as for too many digits.
    if (rounded.IsZero() && !d.IsZero())
        throw EDatabaseError(QStringLiteral("numeric field cannot hold %4: %1 numeric(%2,%3) would store 0")
                                 .arg(ColumnName())
                                 .arg(def_.precision)
                                 .arg(scale)
                                 .arg(d.ToString()),
                             QString(), QString::fromLatin1(kNumericOutOfRange));
    return Variant(rounded);
}

QString TField::ColumnName() const {
    // Both base parts are needed; a computed column falls back to the field's own name.
    return def_.baseTable.isEmpty() || def_.baseColumn.isEmpty() ? def_.name : def_.baseTable + u'.' + def_.baseColumn;
}

void TField::CheckFits(const Variant& v) const {
    // No database text holds U+0000; the driver would cut the value there without a word.
    const bool text = def_.type == TFieldType::ftString || def_.type == TFieldType::ftMemo ||
                      def_.type == TFieldType::ftFmtMemo;
    if (text && v.type() == Variant::Type::String && v.AsString().contains(QChar(0)))
        throw EDatabaseError(QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00 in %1").arg(ColumnName()),
                             QString(), QString::fromLatin1(kCharacterNotInRepertoire));
    if (def_.precision <= 0 || v.type() != Variant::Type::Decimal) return;
    if (def_.type != TFieldType::ftBCD && def_.type != TFieldType::ftCurrency) return;
    const int scale = std::clamp(def_.size, 0, def_.precision);
    const Decimal d = v.AsDecimal();
    // numeric(5,2) leaves 5 - 2 = 3 whole digits: 999.99 passes and 1000 does not. Rounding can
    // add a digit, as when 999.995 becomes 1000.00 in FitDecimal, so the rounded value is the one
    // to test.
    if (d.IntegerDigits() <= def_.precision - scale) return;
    throw EDatabaseError(QStringLiteral("numeric field overflow: %1 numeric(%2,%3) cannot hold %4")
                             .arg(ColumnName())
                             .arg(def_.precision)
                             .arg(scale)
                             .arg(d.ToString()),
                         QString(), QString::fromLatin1(kNumericOutOfRange));
}

// Goes from the general to the particular: NULL passes for each type, blank text becomes NULL for
// non-text types, and the rest is converted by field type or refused with an exception.
Variant TField::Coerce(const Variant& v) const {
    if (v.IsNull()) return v;
    const bool text = v.type() == Variant::Type::String;
    // An empty text clears a non-text field, as typing nothing into it does.
    if (text && !HoldsText(def_.type) && v.AsString().trimmed().isEmpty()) return Variant();

    switch (def_.type) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:
        case TFieldType::ftFmtMemo:
            return Variant(v.AsString());
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftWord: {
            const int64_t n = ToWholeNumber(v);
            // The bounds start at the full int64_t range, so ftLargeint needs no branch of its
            // own.
            int64_t lo = std::numeric_limits<int64_t>::min();
            int64_t hi = std::numeric_limits<int64_t>::max();
            if (def_.type == TFieldType::ftSmallint) {
                lo = std::numeric_limits<int16_t>::min();
                hi = std::numeric_limits<int16_t>::max();
            } else if (def_.type == TFieldType::ftInteger) {
                lo = std::numeric_limits<int32_t>::min();
                hi = std::numeric_limits<int32_t>::max();
            } else if (def_.type == TFieldType::ftWord) {
                lo = 0;
                hi = std::numeric_limits<uint16_t>::max();
            }
            // Both bounds are allowed values: an ftWord field takes 0 and 65535 but refuses -1 and
            // 65536.
            if (n < lo || n > hi)
                throw EConvertError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                        .arg(n)
                                        .arg(def_.name)
                                        .arg(lo)
                                        .arg(hi));
            // The result stays a 64-bit number whatever the field's width; the range test alone
            // enforces the width.
            return Variant(n);
        }
        case TFieldType::ftFloat:
            if (v.type() == Variant::Type::Bool || v.type() == Variant::Type::DateTime || v.type() == Variant::Type::Bytes)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.AsString()));
            return Variant(v.AsFloat());
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            if (v.type() == Variant::Type::Bool || v.type() == Variant::Type::DateTime || v.type() == Variant::Type::Bytes)
                throw EConvertError(QStringLiteral("'%1' is not a valid decimal value").arg(v.AsString()));
            // Too many whole digits are not refused here but in CheckFits.
            return FitDecimal(v.AsDecimal());
        case TFieldType::ftBytes: {
            const QByteArray bytes = v.AsBytes();
            // A size of 0 means no limit. Longer values are refused, not cut.
            if (def_.size > 0 && bytes.size() > def_.size)
                throw EConvertError(QStringLiteral("Value of field '%1' has %2 bytes, more than its %3")
                                        .arg(def_.name)
                                        .arg(bytes.size())
                                        .arg(def_.size));
            return Variant::FromBytes(bytes);
        }
        case TFieldType::ftBoolean:
            // Text must be one of these words, in any case and with spaces around it: " t " gives
            // true, while "yes" raises an error. Blank text has already become NULL above.
            if (text) {
                const QString t = v.AsString().trimmed();
                if (OneOf(t, {"True", "T", "1"})) return Variant(true);
                if (OneOf(t, {"False", "F", "0"})) return Variant(false);
                throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(v.AsString()));
            }
            if (v.type() == Variant::Type::DateTime)
                throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(v.AsString()));
            return Variant(v.AsBoolean());
        case TFieldType::ftDateTime:
            // A number is not read as a count of days; only a date value or text goes on to
            // conversion.
            if (v.type() != Variant::Type::DateTime && !text)
                throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.AsString()));
            return Variant(v.AsDateTime());
        case TFieldType::ftOther:
        case TFieldType::ftGraphic:
            return v;
        // The record holds nothing for a nested dataset, so whatever is offered becomes NULL.
        case TFieldType::ftDataSet:
            return Variant();
    }
    // Each enumerator returns or throws above; this line serves only a value outside the
    // enumeration.
    return v;
}

}  // namespace data
