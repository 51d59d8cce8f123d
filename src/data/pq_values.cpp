#include "data/pq_values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/errors.h"
#include "data/pg_common.h"

namespace data::pq {
namespace {

// Appends a value as the text the server reads, NUL-terminated (NULL is told apart by the
// caller). The server gives each parameter the type its place in the statement asks for.
void AppendParamText(std::string& out, const Variant& v) {
    char number[64];
    switch (v.type()) {
    case Variant::Type::Null:
        break;
    case Variant::Type::Bool:
        out += v.AsBoolean() ? "true" : "false";
        break;
    case Variant::Type::Int: {
        const auto end = std::to_chars(number, number + sizeof number, v.AsInt64()).ptr;
        out.append(number, end);
        break;
    }
    case Variant::Type::Float: {
        // The shortest text that reads back as the same double, as Qt writes it: the standard
        // library's shortest form is the same text below 1e15 (both round-trip exactly; above,
        // Qt pads its digits with zeros where the library spells the whole integer).
        const double d = v.AsFloat();
        if (d != 0 && std::fabs(d) < 1e15) {
            const auto end = std::to_chars(number, number + sizeof number, d).ptr;
            out.append(number, end);
        } else {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
        }
        break;
    }
    case Variant::Type::Decimal: {
        // Every digit as it stands: the server reads the text into the column's numeric.
        out += v.AsDecimal().ToString().toLatin1().toStdString();
        break;
    }
    case Variant::Type::Bytes: {
        // The server's hex form of a byte string, which also carries a zero byte.
        out += "\\x";
        out += v.AsBytes().toHex().toStdString();
        break;
    }
    case Variant::Type::String: {
        const QString text = v.AsString();
        RefuseNul(text);
        const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        qsizetype ascii = 0;
        while (ascii < n && c[ascii] < 0x80) ++ascii;
        if (ascii == n) {
            const size_t at = out.size();
            out.resize(at + size_t(n));
            for (qsizetype i = 0; i < n; ++i) out[at + size_t(i)] = char(c[i]);
        } else {
            const QByteArray utf8 = text.toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
        }
        break;
    }
    case Variant::Type::DateTime: {
        // Wall-clock time as it was read, never moved through a time zone.
        const QDateTime dt = v.AsDateTime();
        const QDate date = dt.date();
        const QTime time = dt.time();
        if (date.year() >= 1000 && date.year() <= 9999 && time.isValid()) {
            const int length = std::snprintf(number, sizeof number, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(),
                                             date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                             time.msec());
            out.append(number, size_t(length));
        } else {
            out += dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1().toStdString();
        }
        break;
    }
    }
    out += '\0';
}

bool IsWord(QStringView word, QLatin1StringView what) { return word.compare(what, Qt::CaseInsensitive) == 0; }

}  // namespace

void RefuseNul(const QString& text) {
    if (text.contains(QChar(0)))
        throw EDatabaseError(QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00"), QString(),
                             QString::fromLatin1(kCharacterNotInRepertoire));
}

QByteArray SqlText(const QString& sql) {
    RefuseNul(sql);
    return sql.toUtf8();
}

QString NumberedPlaceholders(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    bool inQuote = false;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?') && !inQuote) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        if (c == QLatin1Char('\'')) inQuote = !inQuote;
        out += c;
    }
    return out;
}

bool IsRowChange(const QString& sql) {
    const QStringView head = pg::FirstWord(sql);
    return IsWord(head, QLatin1StringView("insert")) || IsWord(head, QLatin1StringView("update")) ||
           IsWord(head, QLatin1StringView("delete"));
}

Params::Params(const std::vector<Variant>& values) {
    starts_.reserve(values.size());
    for (const Variant& v : values) {
        // An empty text is a value, not NULL.
        starts_.push_back(v.IsNull() ? -1 : qsizetype(texts_.size()));
        AppendParamText(texts_, v);
    }
}

const char* const* Params::Values() const {
    if (starts_.empty()) return nullptr;
    pointers_.resize(starts_.size());
    for (size_t i = 0; i < starts_.size(); ++i) pointers_[i] = starts_[i] < 0 ? nullptr : texts_.data() + starts_[i];
    return pointers_.data();
}

Variant ValueOf(const char* text, int length, Oid oid) {
    switch (pg::TypeOf(int(oid))) {
    case TFieldType::ftString:
    case TFieldType::ftOther:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
        return Variant(QString::fromUtf8(text, length));
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return Variant(int64_t(QByteArray::fromRawData(text, length).toLongLong()));
    case TFieldType::ftFloat:
        return Variant(QByteArray::fromRawData(text, length).toDouble());
    case TFieldType::ftBCD:
        return pg::DecimalFromText(text, length);
    case TFieldType::ftBoolean:
        return Variant(length > 0 && text[0] == 't');
    case TFieldType::ftDateTime:
        return pg::DateTimeFromText(QString::fromLatin1(text, length));
    default:
        return Variant(QString::fromUtf8(text, length));
    }
}

}  // namespace data::pq
