#pragma once
// SQL as the statement tests compare it: the servers read every run of blanks, tabs and line
// breaks as one blank, and blanks around "=" as none, so the tests do too, and the statements
// may be laid out to read.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every run of whitespace one blank, none at either end nor around "=".
inline QString OneBlank(const QString& sql) {
    static const QRegularExpression aroundEquals(QStringLiteral(" ?= ?"));
    return sql.simplified().replace(aroundEquals, QStringLiteral("="));
}

inline QStringList OneBlank(const QStringList& statements) {
    QStringList out;
    out.reserve(statements.size());
    for (const QString& s : statements) out << OneBlank(s);
    return out;
}

}  // namespace testsupport
