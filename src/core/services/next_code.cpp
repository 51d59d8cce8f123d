// The next hierarchical code (lcode) under a parent code: two symbols per level from
// 0-9, A-Z, a-z, handed out 01, 02 ... 09, 0A ... 0Z, 0a ... 0z, 10 ... zz.
#include "data/errors.h"
#include "core/migration_base.h"

namespace core {

namespace {

// The prefix is matched literally: a "_" or "%" in a parent code is not a pattern character.
QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'_' || c == u'%') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace

QString TMigrationBase::NextCode(const QString& table, const QString& field, const QString& rawPrefix) {
    // Codes compare without trailing blanks: a char(n) column pads every code, and LIKE and
    // max would then see none of them as the prefix and two symbols, so the level would
    // hand out its first code again. A parent code read from such a column is padded too.
    QString prefix = rawPrefix;
    while (prefix.endsWith(QLatin1Char(' '))) prefix.chop(1);
    const QString code = QStringLiteral("rtrim(") + field + QStringLiteral(")");
    // The largest code must be taken in byte order: a linguistic collation sorts "0Z" above
    // "0a", and the level would then hand out codes it has given before.
    auto q = NewTargetQuery(QStringLiteral("select max(") + code + QStringLiteral(" collate \"C\") As maxcode from ") +
                                table + QStringLiteral(" where ") + code + QStringLiteral(" like ") +
                                data::Variant::QuotedStr(EscapeLike(prefix) + QStringLiteral("__")) +
                                QStringLiteral(" escape '\\' "),
                            true);
    const data::Variant maxCode = q->FieldByName(QStringLiteral("maxcode"))->Value();
    if (maxCode.IsNull()) return prefix + QStringLiteral("01");

    const QString largest = maxCode.AsString();
    char high = largest.at(largest.size() - 2).toLatin1();
    char low = largest.at(largest.size() - 1).toLatin1();
    if (high == 'z' && low == 'z')
        throw data::Exception(table + QStringLiteral(".") + field + QStringLiteral("中编码") + prefix +
                              QStringLiteral("下的下级编码已用完(") + prefix + QStringLiteral("zz)!"));
    low = NextCodeChar(low);
    if (low == '0') high = NextCodeChar(high);
    return prefix + QChar::fromLatin1(high) + QChar::fromLatin1(low);
}

}  // namespace core
