#pragma once
// Opening a libpq connection so that a refused login says why in its SQLSTATE: libpq gives
// a failed connection no result to read the state from, only its message.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "data/errors.h"

typedef struct pg_conn PGconn;

namespace data {

// The state of a connection no server answered (no such host, nothing listening, the
// network): what the ODBC drivers give for it.
inline const char* const kUnableToConnect = "08001";
// The state of a login the server did not answer in time (the connect time-out), the ODBC
// drivers' "Timeout expired".
inline const char* const kLoginTimedOut = "HYT00";

// Connects with the keywords and values; a connect timeout of 0 or less waits as long as the
// system does. Returns the open connection, or nullptr with the failure: libpq's message as
// it words it by default, and the server's SQLSTATE when the server refused the login (28P01,
// 3D000, ...), else kUnableToConnect or kLoginTimedOut.
PGconn* PqConnect(const std::vector<std::pair<QByteArray, QByteArray>>& parameters, int connectTimeout,
                  TFailure& failure);

}  // namespace data
