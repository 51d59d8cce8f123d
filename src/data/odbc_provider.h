#pragma once
// The source side: SQL Server through Qt's QODBC driver, unixODBC and FreeTDS, without a
// DSN. Every value goes into the ODBC connection text in braces, so a password holding ";"
// or "}" neither breaks the text nor adds a key to it.
#include <QMap>
#include <QString>
#include <memory>

#include "data/provider.h"

namespace data {

// The ODBC connection text for the parsed values of a "SQLOLEDB.1" connection string:
// Data Source "server[\instance][,port]", Initial Catalog, User ID and Password, plus the
// FreeTDS settings (UTF-8 on the wire from the client's side, protocol 7.4) and the
// statement time-out of "command timeout" (seconds), which the connection adds.
QString BuildOdbcConnectionString(const QMap<QString, QString>& params);

// A value in ODBC braces, "}" doubled.
QString OdbcBraced(const QString& value);

// The driver's connect options for the parsed values: the login time-out of "connect
// timeout" (seconds), which the connection adds; empty for 0 or none.
QString OdbcConnectOptions(const QMap<QString, QString>& params);

std::unique_ptr<Session> OpenOdbcSession(const QString& odbcConnectionString, const QString& connectOptions = {});
std::unique_ptr<Session> OpenOdbcSessionFromParams(const QMap<QString, QString>& params);

}  // namespace data
