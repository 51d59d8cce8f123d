/*
 * Turns the connection fields into the two provider strings. Text fields pass through the quoting
 * helper V and ports are written as plain numbers; blanks at the ends are trimmed first, except in
 * the target password.
 */
#include "core/connection_strings.h"

#include "data/connection_string.h"

namespace core {

namespace {

// Every value is written so that it reads back unchanged: a ";" or "}" in a password
// can neither end the value early nor add a key of its own.
QString V(const QString& value) { return data::QuoteConnectionValue(value); }

}  // namespace

QString TrimBlanks(const QString& s) {
    // b and e bound the kept part, e exclusive: " ab " ends with b = 1 and e = 3, giving "ab". For
    // a text of blanks alone b reaches e and the result is empty.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

QString BuildSourceConnectionString(const SourceConnectionFields& f) {
    const QString instance = TrimBlanks(f.instance);
    QString dataSource = TrimBlanks(f.server);
    // Server "db1" with instance "X" and port 1433 gives "db1\X,1433"; with the default instance
    // it gives "db1,1433". The joined text is quoted once, as a whole.
    if (!instance.isEmpty() && instance != QStringLiteral("默认实例")) dataSource += QLatin1Char('\\') + instance;
    dataSource += QLatin1Char(',') + QString::number(f.port);
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;") + QStringLiteral(" User ID=") +
           V(TrimBlanks(f.login)) + QStringLiteral("; ") + QStringLiteral(" Password=") + V(TrimBlanks(f.password)) +
           QStringLiteral(";") + QStringLiteral(" Initial Catalog=") + V(TrimBlanks(f.database)) + QStringLiteral("; ") +
           QStringLiteral(" Data Source=") + V(dataSource);
}

QString BuildTargetConnectionString(const TargetConnectionFields& f) {
    QString s = QStringLiteral("Provider=MSDASQL.1;Driver={PostgreSQL ANSI}") + QStringLiteral(";Server=") +
                V(TrimBlanks(f.server)) + QStringLiteral(";Port=") + QString::number(f.port) +
                QStringLiteral(";Database=") + V(TrimBlanks(f.database)) + QStringLiteral(";Uid=") +
                V(TrimBlanks(f.login));
    // Tested and written untrimmed, so a password of one blank still counts as a password.
    if (!f.password.isEmpty()) s += QStringLiteral(";Pwd=") + V(f.password);
    return s;
}

}  // namespace core
