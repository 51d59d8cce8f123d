#include "data/odbc_provider.h"

#include <QStringList>

#include "data/odbc_session.h"

namespace data {
namespace {

// "server\instance,port" -> its three parts (instance and port may be empty).
void SplitDataSource(const QString& dataSource, QString& server, QString& instance, QString& port) {
    QString rest = dataSource.trimmed();
    const int comma = rest.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = rest.mid(comma + 1).trimmed();
        rest = rest.left(comma).trimmed();
    }
    const int slash = rest.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        instance = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
    }
    server = rest;
}

}  // namespace

QString OdbcBraced(const QString& value) {
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString BuildOdbcConnectionString(const QMap<QString, QString>& params) {
    QString server, instance, port;
    SplitDataSource(params.value(QStringLiteral("data source")), server, instance, port);
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}");
    // With a port the instance needs no lookup; without one FreeTDS asks the server's
    // browser service for the instance's port.
    if (!port.isEmpty() || instance.isEmpty())
        parts << QStringLiteral("SERVER=") + OdbcBraced(server);
    else
        parts << QStringLiteral("SERVER=") + OdbcBraced(server + QLatin1Char('\\') + instance);
    if (!port.isEmpty())
        parts << QStringLiteral("PORT=") + OdbcBraced(port);
    parts << QStringLiteral("DATABASE=") + OdbcBraced(params.value(QStringLiteral("initial catalog")));
    parts << QStringLiteral("UID=") + OdbcBraced(params.value(QStringLiteral("user id")));
    parts << QStringLiteral("PWD=") + OdbcBraced(params.value(QStringLiteral("password")));
    // Without it FreeTDS decodes text by the process locale and Chinese text is lost.
    parts << QStringLiteral("ClientCharset=UTF-8");
    // A fixed protocol, not "auto": after a first login that a silent server lets time out,
    // "auto" tries a second protocol (the other vendor's 5.0), whose login waits without end.
    // A SQL Server answers 7.4 with the highest version it speaks itself, as "auto" relied on.
    parts << QStringLiteral("TDS_Version=7.4");
    // The statement time-out: FreeTDS cancels a statement that has run this many seconds and
    // fails it with the server's words. 0 or none: statements run until they end.
    bool ok = false;
    const int timeout = params.value(QStringLiteral("command timeout")).toInt(&ok);
    if (ok && timeout > 0) parts << QStringLiteral("Timeout=") + QString::number(timeout);
    return parts.join(QLatin1Char(';'));
}

QString OdbcConnectOptions(const QMap<QString, QString>& params) {
    // The driver takes no connect time-out in the connection text; the standard login
    // time-out attribute, set before it connects, bounds both the TCP connect and the wait
    // for the server's answer to the login (with a fixed protocol, see above).
    bool ok = false;
    const int timeout = params.value(QStringLiteral("connect timeout")).trimmed().toInt(&ok);
    return ok && timeout > 0 ? QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(timeout) : QString();
}

std::unique_ptr<Session> OpenOdbcSession(const QString& odbcConnectionString, const QString& connectOptions) {
    return std::make_unique<OdbcSession>(odbcConnectionString, connectOptions);
}

std::unique_ptr<Session> OpenOdbcSessionFromParams(const QMap<QString, QString>& params) {
    return OpenOdbcSession(BuildOdbcConnectionString(params), OdbcConnectOptions(params));
}

}  // namespace data
