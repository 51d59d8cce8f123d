#pragma once
// The target side: the "MSDASQL.1" connection string's values, handed to the libpq session
// (data/pq_session.h) one by one, never pasted into a connection text.
#include <QMap>
#include <QString>
#include <memory>

#include "data/provider.h"

namespace data {

// What a "MSDASQL.1" connection string with a PostgreSQL driver name hands to libpq.
struct PgConnectValues {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 0;   // seconds; 0 waits as long as the system does
};
// From the parsed string's Server, Port, Database, Uid and Pwd, and the "connect timeout"
// the connection adds (or the string's Connect Timeout); raises EDatabaseError for
// another driver or a port that is not a number.
PgConnectValues PgConnectValuesFromParams(const QMap<QString, QString>& params);

// The provider behind "MSDASQL.1" with a PostgreSQL ODBC driver name: reads Server, Port,
// Database, Uid and Pwd from the parsed connection string and opens a libpq session on them.
std::unique_ptr<Session> OpenPgSessionFromParams(const QMap<QString, QString>& params);

}  // namespace data
