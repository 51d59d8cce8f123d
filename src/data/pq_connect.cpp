#include "data/pq_connect.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace data {
namespace {

// Waits for the connection's socket as the last poll asked; false when the time is up first.
bool AwaitSocket(int socket, bool forRead, std::chrono::steady_clock::time_point deadline, bool bounded) {
    for (;;) {
        int ms = -1;
        if (bounded) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            ms = int(std::max<long long>(0, left.count()));
        }
        pollfd wait{socket, short(forRead ? POLLIN : POLLOUT), 0};
        const int n = ::poll(&wait, 1, ms);
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;   // the next poll of the connection tells what went wrong
    }
}

// The failure of a connection, from libpq's message in the verbose wording: the server's
// refusal carries its SQLSTATE after the severity ("FATAL:  28P01: password ..."), which is
// taken out again, as is the line naming the server's source file, so that the user reads
// the message as libpq words it by default.
TFailure FailureOfMessage(const QString& verbose) {
    static const QRegularExpression stateAfterSeverity(QStringLiteral(":  ([0-9A-Z]{5}): "));
    static const QRegularExpression sourceLine(QStringLiteral("^[^\\n]*:  [^\\n,]+, [^\\n]+:\\d+\\n?"),
                                               QRegularExpression::MultilineOption);
    TFailure failure;
    // With several addresses tried, the last one's answer is the failure.
    for (auto it = stateAfterSeverity.globalMatch(verbose); it.hasNext();) failure.sqlState = it.next().captured(1);
    failure.message = verbose;
    failure.message.replace(stateAfterSeverity, QStringLiteral(":  ")).remove(sourceLine);
    if (failure.sqlState.isEmpty()) failure.sqlState = QLatin1String(kUnableToConnect);
    return failure;
}

}  // namespace

PGconn* PqConnect(const std::vector<std::pair<QByteArray, QByteArray>>& parameters, int connectTimeout,
                  TFailure& failure) {
    std::vector<const char*> k, v;
    for (const auto& [key, value] : parameters) {
        k.push_back(key.constData());
        v.push_back(value.constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn) {
        failure = {QStringLiteral("out of memory"), QLatin1String(kUnableToConnect), QString()};
        return nullptr;
    }
    // libpq writes every notice to standard error unless told otherwise: the server's notices
    // and warnings on the tool's statements, and its own complaints about a connection that
    // went ("message type ... arrived from server while idle", one line for each message left
    // on the wire), hundreds of lines nobody reads. What a user must know of a statement or a
    // connection reaches the run as a failed result or a lost connection and is told in the
    // log: the notices go nowhere.
    PQsetNoticeReceiver(conn, [](void*, const PGresult*) {}, nullptr);
    // Only the verbose wording of a refused login holds the server's SQLSTATE.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    // As libpq's own wait: at least 2 s, counted for each address tried.
    const int seconds = connectTimeout > 0 ? std::max(connectTimeout, 2) : 0;
    bool timedOut = false;
    if (PQstatus(conn) != CONNECTION_BAD) {
        PostgresPollingStatusType status = PGRES_POLLING_WRITING;
        int socket = -1;
        std::chrono::steady_clock::time_point deadline;
        while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
            if (PQsocket(conn) != socket) {
                socket = PQsocket(conn);
                deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            }
            if (!AwaitSocket(socket, status == PGRES_POLLING_READING, deadline, seconds > 0)) {
                timedOut = true;
                break;
            }
            status = PQconnectPoll(conn);
        }
    }
    if (!timedOut && PQstatus(conn) == CONNECTION_OK) {
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
        return conn;
    }
    failure = FailureOfMessage(QString::fromUtf8(PQerrorMessage(conn)));
    if (timedOut) {
        failure.message += QStringLiteral("timeout expired");
        failure.sqlState = QLatin1String(kLoginTimedOut);
    }
    PQfinish(conn);
    return nullptr;
}

}  // namespace data
