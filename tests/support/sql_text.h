#pragma once
// SQL as the statement tests compare it: the servers read every run of blanks, tabs and line
// breaks as one blank, so the tests do too, and the statements may be laid out to read.
#include <QString>
#include <QStringList>

namespace testsupport {

// Every run of whitespace one blank, none at either end.
inline QString OneBlank(const QString& sql) { return sql.simplified(); }

inline QStringList OneBlank(const QStringList& statements) {
    QStringList out;
    out.reserve(statements.size());
    for (const QString& s : statements) out << s.simplified();
    return out;
}

}  // namespace testsupport
