#pragma once
// The libpq session's connection, which its parts share: the one request at a time that is
// answered at once, the failures it raises, and what the session knows of its own end.
#include <libpq-fe.h>

#include <QString>

#include "data/errors.h"
#include "data/pq_values.h"

namespace data::pq {

class PqLink {
public:
    // side: the session's side, read whenever a failure is raised (it is set after opening).
    PqLink(PGconn* conn, const TSide& side) : conn_(conn), side_(side) {}
    ~PqLink();
    PqLink(const PqLink&) = delete;
    PqLink& operator=(const PqLink&) = delete;

    PGconn* Conn() const { return conn_; }
    TSide Side() const { return side_; }
    bool Bad() const { return PQstatus(conn_) == CONNECTION_BAD; }
    bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }

    // The results of the request just sent (sent: whether it went).
    Result Awaited(int sent);
    // Raises the failure of a result that did not succeed.
    void Check(const PGresult* r, const QString& sent = QString());
    // A request libpq could not send.
    [[noreturn]] void RaiseFailure();
    // Why the server ended the session; see the definition.
    QString Lost(const QString& message);
    // The server ended the session with a message of its own (FATAL or PANIC): nothing sent
    // after it was run.
    void EndedByServer() { endedByServer_ = true; }
    bool WasEndedByServer() const { return endedByServer_; }
    static bool EndsSession(const PGresult* r);

private:
    PGconn* conn_;
    const TSide& side_;
    bool endedByServer_ = false;
    QString lostReason_;
};

}  // namespace data::pq
