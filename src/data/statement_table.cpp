#include "data/statement_table.h"

#include <QRegularExpression>

namespace data {

namespace {

// A part of a name is plain, "quoted" (PostgreSQL) or [bracketed] (T-SQL); a temporary
// table's name starts with '#'.
const QString kPart = QStringLiteral("(?:\"[^\"]+\"|\\[[^\\]]+\\]|[\\w$#]+)");
const QString kName = QStringLiteral("(") + kPart + QStringLiteral("(?:\\s*\\.\\s*") + kPart + QStringLiteral(")*)");
// What may follow a table without being its alias.
const QString kNotAlias = QStringLiteral(
    "(?!(?:where|join|inner|left|right|full|cross|outer|on|group|order|having|union|set|values|select|with|"
    "option|for|into|output|default)\\b)");

QString Plain(QString name) {
    static const QRegularExpression marks(QStringLiteral("[\"\\[\\]\\s]"));
    return name.remove(marks);
}

}  // namespace

QStringList TablesOf(const QString& sql) {
    static const QRegularExpression named(QStringLiteral("\\b(from|join|into|update|table)\\s+") + kName +
                                              QStringLiteral("(\\s*\\()?"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A further table of a FROM list: ", name", after an alias or none.
    static const QRegularExpression listed(QStringLiteral("\\G(?:\\s+(?:as\\s+)?") + kNotAlias +
                                               QStringLiteral("\\w+)?\\s*,\\s*") + kName + QStringLiteral("(\\s*\\()?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    const auto add = [&tables](const QRegularExpressionMatch& m, int name, int call) {
        const QString table = Plain(m.captured(name));
        // A word of the statement after the keyword is no table: "drop table if exists",
        // "on conflict ... do update set".
        static const QStringList words{QStringLiteral("if"), QStringLiteral("set"), QStringLiteral("select"),
                                       QStringLiteral("values"), QStringLiteral("where")};
        if ((call > 0 && !m.captured(call).isEmpty()) || table.startsWith(u'#') || words.contains(table, Qt::CaseInsensitive)) return;
        if (!tables.contains(table, Qt::CaseInsensitive)) tables << table;
    };
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString keyword = m.captured(1).toLower();
        // After INTO or TABLE a parenthesis opens the column list; after FROM or JOIN a call.
        const bool read = keyword == QLatin1String("from") || keyword == QLatin1String("join");
        add(m, 2, read ? 3 : 0);
        if (keyword != QLatin1String("from") || !m.captured(3).isEmpty()) continue;
        for (qsizetype at = m.capturedEnd(2);;) {
            const QRegularExpressionMatch more = listed.match(sql, at);
            if (!more.hasMatch()) break;
            add(more, 1, 2);
            at = more.capturedEnd(1);
        }
    }
    return tables;
}

QString LockWaitTablesOf(const QString& sql) { return TablesOf(sql).join(QStringLiteral("、")); }

}  // namespace data
