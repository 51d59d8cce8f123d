#pragma once
// The target session on libpq itself. The Qt driver sends each prepared execution as an
// EXECUTE text and waits for every statement; this session prepares at the protocol level
// and, inside a transaction, sends row changes (and BEGIN and COMMIT) in pipeline mode, so
// that a record's statements travel to the server together and are answered together.
//
// Everything else reads as the Qt session does: the same field types, sizes and base
// columns, the same values, and every failure an EDatabaseError carrying the server's
// message followed by its SQLSTATE in parentheses. A failure inside the pipeline is raised
// by the next call that waits for the server (at the latest the commit); the server then
// skips everything sent after it, so the transaction holds none of the record, and the
// caller rolls it back.
//
// Units (Session::BeginUnit) go out as stretches of the pipeline between sync points, each
// run by the server as a transaction of its own and committed at its sync; up to 50 of them
// travel unanswered while the caller prepares the next, and anything else the session is
// asked first reads their answers.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "data/provider.h"

namespace data {

// The keywords and values libpq is opened with, each apart: an empty value is left to
// libpq's default, and a connect timeout of 0 or less waits as long as the system does.
std::vector<std::pair<QByteArray, QByteArray>> PqConnectParameters(const QString& host, int port,
                                                                   const QString& database, const QString& user,
                                                                   const QString& password, int connectTimeout);

// Opens a session on a PostgreSQL database; raises EDatabaseError with libpq's message.
std::unique_ptr<Session> OpenPqSession(const QString& host, int port, const QString& database, const QString& user,
                                       const QString& password, int connectTimeout = 0);

}  // namespace data
