#include "data/pq_link.h"

#include <cstring>
#include <utility>

#include "data/pq_failures.h"

namespace data::pq {

PqLink::~PqLink() {
    if (conn_) PQfinish(conn_);
}

// The results of the request just sent (sent: whether it went), read as PQexec reads them,
// but with the server's own failure kept: when the server ends the session in answer to
// the request, libpq's word that the connection closed comes after it, and would hide that
// the server answered. A request that did not go is a failure with the connection's word.
Result PqLink::Awaited(int sent) {
    if (!sent) return Result(PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR));
    Result kept;
    while (PGresult* raw = PQgetResult(conn_)) {
        Result r(raw);
        if (!kept || Succeeded(kept.get())) kept = std::move(r);
    }
    return kept;
}

void PqLink::Check(const PGresult* r, const QString& sent) {
    if (Succeeded(r)) return;
    // On a session the server has ended, the result says only that it is gone; the
    // connection's own message holds the server's reason when it came with this call.
    if (Bad()) throw EConnectionLost(Lost(Utf8(PQerrorMessage(conn_))), AnsweredByServer(r), side_, SqlState(r));
    throw EDatabaseError(FailureOf(r, conn_, sent), side_);
}

// A request libpq could not send: the connection's loss when it has gone with it.
void PqLink::RaiseFailure() {
    const QString message = Utf8(PQerrorMessage(conn_));
    if (Bad()) throw EConnectionLost(Lost(message), false, side_);
    throw EDatabaseError(message, QString(), QString(), side_);
}

// Why the server ended the session (the first message after which it was gone, or its
// FATAL, which ends it): every later call on it gives that reason.
QString PqLink::Lost(const QString& message) {
    if (lostReason_.isEmpty()) lostReason_ = message;
    return lostReason_;
}

bool PqLink::EndsSession(const PGresult* r) {
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    return severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0);
}

}  // namespace data::pq
