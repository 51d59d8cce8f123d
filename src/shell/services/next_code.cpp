// The next hierarchical code (lcode) under a parent code: two symbols per level from
// 0-9, A-Z, a-z, handed out 01, 02 ... 09, 0A ... 0Z, 0a ... 0z, 10 ... zz.
#include "data/errors.h"
#include "shell/migration_base.h"

namespace shell {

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

QString TMigrationBase::NextCode(const QString& table, const QString& field, const QString& prefix) {
    // The largest code must be taken in byte order: a linguistic collation sorts "0Z" above
    // "0a", and the level would then hand out codes it has given before.
    auto q = NewTargetQuery(QStringLiteral("select max(") + field + QStringLiteral(" collate \"C\") As maxcode from ") +
                                table + QStringLiteral(" where ") + field + QStringLiteral(" like ") +
                                data::Variant::QuotedStr(EscapeLike(prefix) + QStringLiteral("__")) +
                                QStringLiteral(" escape '\\' "),
                            true);
    const data::Variant maxCode = q->FieldByName(QStringLiteral("maxcode"))->Value();
    if (maxCode.IsNull()) return prefix + QStringLiteral("01");

    const QString code = maxCode.AsString();
    char high = code.at(code.size() - 2).toLatin1();
    char low = code.at(code.size() - 1).toLatin1();
    if (high == 'z' && low == 'z')
        throw data::Exception(table + QStringLiteral(".") + field + QStringLiteral("中编码") + prefix +
                              QStringLiteral("下的下级编码已用完(") + prefix + QStringLiteral("zz)!"));
    low = NextCodeChar(low);
    if (low == '0') high = NextCodeChar(high);
    return prefix + QChar::fromLatin1(high) + QChar::fromLatin1(low);
}

}  // namespace shell
