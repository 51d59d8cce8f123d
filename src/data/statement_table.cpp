#include "data/statement_table.h"

#include <QRegularExpression>

namespace data {

QString FirstTableOf(const QString& sql) {
    // A part of the name is plain, "quoted" (PostgreSQL) or [bracketed] (T-SQL); a temporary
    // table's name starts with '#'.
    static const QString part = QStringLiteral("(?:\"[^\"]+\"|\\[[^\\]]+\\]|[\\w$#]+)");
    static const QRegularExpression firstTable(
        QStringLiteral("\\b(?:into|update|from|table)\\s+(") + part + QStringLiteral("(?:\\s*\\.\\s*") + part +
            QStringLiteral(")*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = firstTable.match(sql);
    if (!m.hasMatch()) return QString();
    static const QRegularExpression marks(QStringLiteral("[\"\\[\\]\\s]"));
    return m.captured(1).remove(marks);
}

}  // namespace data
