#pragma once
// A failed libpq result as the Qt driver words it: the server's message, its SQLSTATE, and
// the table of a lock wait given up.
#include <libpq-fe.h>

#include <QString>

#include "data/errors.h"

namespace data::pq {

// The failure's SQLSTATE; empty for one libpq made itself.
QString SqlState(const PGresult* r);

// A failed result as one value: the message as the Qt driver words it, its SQLSTATE, and the
// table of a lock wait given up.
TFailure FailureOf(const PGresult* r, PGconn* conn, const QString& sent = QString());

// A failure the server answered (it carries an SQLSTATE), not one libpq made up when the
// connection went: only such a failure says that a statement did not take effect.
bool AnsweredByServer(const PGresult* r);

bool Succeeded(const PGresult* r);

}  // namespace data::pq
