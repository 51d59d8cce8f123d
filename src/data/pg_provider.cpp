/*
 * Turns parsed connection-string parameters into login values and opens a libpq session on them; a
 * refused driver or port raises before any connection is tried.
 */
#include "data/pg_provider.h"

#include "data/errors.h"
#include "data/pq_session.h"

namespace data {

PgConnectValues PgConnectValuesFromParams(const QMap<QString, QString>& params) {
    const QString driver = params.value(QStringLiteral("driver"));
    // Only the start is compared, so "postgresql unicode" passes; a missing driver reads as empty
    // and is refused.
    if (!driver.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("Data source name not found and no default driver specified"));
    PgConnectValues v;
    const QString portText = params.value(QStringLiteral("port")).trimmed();
    bool ok = true;
    // An absent or blank port keeps the default 5432; "abc" clears ok, while "70000" parses but
    // fails the range check.
    if (!portText.isEmpty())
        v.port = portText.toInt(&ok);
    if (!ok || v.port <= 0 || v.port > 65535)
        throw EDatabaseError(QStringLiteral("Invalid port number: %1").arg(portText));
    v.host = params.value(QStringLiteral("server"));
    v.database = params.value(QStringLiteral("database"));
    v.user = params.value(QStringLiteral("uid"));
    v.password = params.value(QStringLiteral("pwd"));
    // Missing or non-numeric text gives 0, which means no time limit.
    v.connectTimeout = params.value(QStringLiteral("connect timeout")).trimmed().toInt();
    return v;
}

std::unique_ptr<Session> OpenPgSessionFromParams(const QMap<QString, QString>& params) {
    const PgConnectValues v = PgConnectValuesFromParams(params);
    return OpenPqSession(v.host, v.port, v.database, v.user, v.password, v.connectTimeout);
}

}  // namespace data
