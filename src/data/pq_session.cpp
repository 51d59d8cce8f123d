#include "data/pq_session.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "data/errors.h"
#include "data/pg_common.h"
#include "data/pq_connect.h"
#include "data/pq_failures.h"
#include "data/pq_session_impl.h"
#include "data/pq_values.h"

namespace data {
namespace pq {

PqSession::PqSession(const QString& host, int port, const QString& database, const QString& user,
                     const QString& password, int connectTimeout)
    : host_(host), port_(port), database_(database), user_(user), password_(password),
      connectTimeout_(connectTimeout) {
    TFailure failure;
    conn_ = PqConnect(PqConnectParameters(host, port, database, user, password, connectTimeout), connectTimeout,
                      failure);
    if (!conn_) throw EDatabaseError(failure.message, QString(), failure.sqlState, side_);
    Exec(QStringLiteral("SET DATESTYLE TO 'ISO'"));
    Exec(QStringLiteral("SET standard_conforming_strings = on"));
}

PqSession::~PqSession() {
    if (conn_) PQfinish(conn_);
}

void PqSession::Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) {
    defs.clear();
    rows.clear();
    Result r = Exec(sql);
    ReadResult(r.get(), defs, rows);
    r.reset();
    AfterCommand(sql);
    pg::ResolveBaseColumns(defs, [this](const QString& table) -> const QHash<QString, QString>& {
        return shapes_.Columns(table);
    });
}

int PqSession::Execute(const QString& sql) {
    RefuseRowChangeInUnit(sql);
    Result r = Exec(sql);
    const int affected = Affected(r.get());
    r.reset();
    AfterCommand(sql);
    return affected;
}

int PqSession::ExecuteParams(const QString& sql, const std::vector<Variant>& params) {
    RefuseRowChangeInUnit(sql);
    Result r;
    if (IsRowChange(sql)) {
        Enqueue(sql, params, true);
        r = Drain();
    } else {
        Drain();
        const Params p(params);
        const QString sent = NumberedPlaceholders(sql);
        r = Awaited(PQsendQueryParams(conn_, SqlText(sent).constData(), p.Count(), nullptr, p.Values(), nullptr,
                                      nullptr, 0));
        Check(r.get(), sent);
    }
    const int affected = Affected(r.get());
    r.reset();
    AfterCommand(sql);
    return affected;
}

void PqSession::SendRowChange(const QString& sql, const std::vector<Variant>& params) {
    if (inUnit_) {
        unit_.push_back({sql, Params(params)});
        return;
    }
    if (!sendingAhead_) {
        ExecuteParams(sql, params);
        return;
    }
    Enqueue(sql, params, false);
}

void PqSession::SendCommand(const QString& sql) {
    if (inUnit_) {
        unit_.push_back({sql, {}});
        return;
    }
    if (!sendingAhead_) {
        Execute(sql);
        return;
    }
    // Sent as one statement of the extended protocol, which takes no more than one.
    Enqueue(sql, {}, false);
    AfterCommand(sql);
}

// BEGIN waits for nothing: it goes out with the transaction's first statement.
void PqSession::BeginTrans() {
    RefuseInUnit();
    EnqueueCommand(QStringLiteral("BEGIN"), Pending::Kind::Command);
}

void PqSession::BeginTransSendingAhead() {
    BeginTrans();
    sendingAhead_ = true;
}

void PqSession::WaitForSent() { Drain(); }

void PqSession::CommitTrans() {
    RefuseInUnit();
    sendingAhead_ = false;
    EnqueueCommand(QStringLiteral("COMMIT"), Pending::Kind::Commit);
    try {
        Drain();
    } catch (...) {
        // A statement of the transaction failed, so the server skipped the COMMIT and the
        // transaction stands aborted: it ends here, as a failed commit ends it.
        EndAbortedTransaction();
        throw;
    }
}

void PqSession::RollbackTrans() {
    RefuseInUnit();
    sendingAhead_ = false;
    try {
        Drain();
    } catch (const EDatabaseError&) {
        // What was sent since the last wait is rolled back with the rest.
    }
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec(QStringLiteral("ROLLBACK"));
}

QStringList PqSession::PrimaryKey(const QString& table) { return shapes_.PrimaryKey(table); }

bool PqSession::Gone() const { return PQstatus(conn_) == CONNECTION_BAD; }

QString PqSession::QuoteIdentifier(const QString& name) const { return pg::QuoteIdentifier(name); }

void PqSession::SetCommandTimeout(int seconds) {
    Exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
    // A statement kept waiting by another session's lock gives up well within the time-out,
    // with the server's own lock-wait error (55P03), which names what it waited for.
    Exec(QStringLiteral("SET lock_timeout = %1").arg(LockWaitMs(seconds)));
    commandTimeout_ = seconds;
    // A session beside takes it at its next batch.
    CloseAsideSessions();
}

// Runs a text statement (one or several) once everything sent before has been answered.
Result PqSession::Exec(const QString& sql) {
    Drain();
    Result r = Awaited(PQsendQuery(conn_, SqlText(sql).constData()));
    Check(r.get(), sql);
    return r;
}

// The results of the request just sent (sent: whether it went), read as PQexec reads them,
// but with the server's own failure kept: when the server ends the session in answer to
// the request, libpq's word that the connection closed comes after it, and would hide that
// the server answered. A request that did not go is a failure with the connection's word.
Result PqSession::Awaited(int sent) {
    if (!sent) return Result(PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR));
    Result kept;
    while (PGresult* raw = PQgetResult(conn_)) {
        Result r(raw);
        if (!kept || Succeeded(kept.get())) kept = std::move(r);
    }
    return kept;
}

std::vector<Record> PqSession::QueryParams(const QString& sql, const std::vector<Variant>& params) {
    Drain();
    const Params p(params);
    const QString sent = NumberedPlaceholders(sql);
    Result r = Awaited(
        PQsendQueryParams(conn_, SqlText(sent).constData(), p.Count(), nullptr, p.Values(), nullptr, nullptr, 0));
    Check(r.get(), sent);
    std::vector<FieldDef> defs;
    std::vector<Record> rows;
    ReadResult(r.get(), defs, rows, false);
    return rows;
}

void PqSession::Check(const PGresult* r, const QString& sent) {
    if (Succeeded(r)) return;
    // On a session the server has ended, the result says only that it is gone; the
    // connection's own message holds the server's reason when it came with this call.
    if (PQstatus(conn_) == CONNECTION_BAD)
        throw EConnectionLost(Lost(Utf8(PQerrorMessage(conn_))), AnsweredByServer(r), side_, SqlState(r));
    throw EDatabaseError(FailureOf(r, conn_, sent), side_);
}

// A request libpq could not send: the connection's loss when it has gone with it.
void PqSession::RaiseSessionFailure() {
    const QString message = Utf8(PQerrorMessage(conn_));
    if (PQstatus(conn_) == CONNECTION_BAD) throw EConnectionLost(Lost(message), false, side_);
    throw EDatabaseError(message, QString(), QString(), side_);
}

// Why the server ended the session (the first message after which it was gone, or its
// FATAL, which ends it): every later call on it gives that reason.
QString PqSession::Lost(const QString& message) {
    if (lostReason_.isEmpty()) lostReason_ = message;
    return lostReason_;
}

bool PqSession::EndsSession(const PGresult* r) {
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    return severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0);
}

int PqSession::Affected(const PGresult* r) { return QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt(); }

void PqSession::EndAbortedTransaction() {
    if (PQstatus(conn_) == CONNECTION_BAD || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    Result r(PQexec(conn_, "ROLLBACK"));
}

// withTables: each column's base table is named (a catalogue question of its own, so
// the catalogue questions themselves go without).
void PqSession::ReadResult(const PGresult* r, std::vector<FieldDef>& defs, std::vector<Record>& rows,
                           bool withTables) {
    PGresult* res = const_cast<PGresult*>(r);
    const int columns = PQnfields(res);
    defs.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        FieldDef d;
        d.name = Utf8(PQfname(res, c));
        d.type = pg::TypeOf(int(PQftype(res, c)));
        // As the Qt driver sizes a column: the type's size, else the declared length.
        int length = PQfsize(res, c);
        if (length == -1 && PQfmod(res, c) >= 4) length = PQfmod(res, c) - 4;
        d.size = (d.type == TFieldType::ftString && length > 0) ? length : 0;
        pg::DescribeDecimal(d, PQfmod(res, c));
        if (withTables) d.baseTable = TableName(PQftable(res, c));
        defs.push_back(d);
    }
    const int count = PQntuples(res);
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Record record;
        record.values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            record.values.push_back(PQgetisnull(res, i, c)
                                        ? Variant()
                                        : ValueOf(PQgetvalue(res, i, c), PQgetlength(res, i, c), PQftype(res, c)));
        rows.push_back(std::move(record));
    }
}

// The name of the table a result column comes from (none for an expression).
QString PqSession::TableName(Oid oid) {
    if (oid == InvalidOid) return QString();
    auto it = tableNames_.constFind(oid);
    if (it != tableNames_.constEnd()) return *it;
    const std::vector<Record> rows =
        QueryParams(QStringLiteral("select relname from pg_class where oid = ?"), {Variant(int64_t(oid))});
    const QString name = rows.empty() ? QString() : rows.front().values.at(0).AsString();
    tableNames_.insert(oid, name);
    return name;
}

// A statement that may have changed table shapes forgets what was learnt about them.
void PqSession::AfterCommand(const QString& sql) {
    if (pg::KeepsTableShapes(sql)) return;
    shapes_.Clear();
    tableNames_.clear();
    if (!prepared_.isEmpty()) {
        prepared_.clear();
        Exec(QStringLiteral("DEALLOCATE ALL"));
    }
    seen_.clear();
}

}  // namespace pq

std::vector<std::pair<QByteArray, QByteArray>> PqConnectParameters(const QString& host, int port,
                                                                   const QString& database, const QString& user,
                                                                   const QString& password, int connectTimeout) {
    std::vector<std::pair<QByteArray, QByteArray>> parameters;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) parameters.emplace_back(key, value.toUtf8());
    };
    add("host", host);
    if (port > 0) add("port", QString::number(port));
    add("dbname", database);
    add("user", user);
    add("password", password);
    add("client_encoding", QStringLiteral("UTF8"));
    if (connectTimeout > 0) add("connect_timeout", QString::number(connectTimeout));
    return parameters;
}

std::unique_ptr<Session> OpenPqSession(const QString& host, int port, const QString& database, const QString& user,
                                       const QString& password, int connectTimeout) {
    return std::make_unique<pq::PqSession>(host, port, database, user, password, connectTimeout);
}

}  // namespace data
