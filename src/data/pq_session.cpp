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

PqSession::PqSession(const PqLogin& login) : asides_(login), link_(Connect(login, side_), side_) {
    Exec(QStringLiteral("SET DATESTYLE TO 'ISO'"));
    Exec(QStringLiteral("SET standard_conforming_strings = on"));
}

PGconn* PqSession::Connect(const PqLogin& login, TSide side) {
    TFailure failure;
    PGconn* conn = PqConnect(PqConnectParameters(login.host, login.port, login.database, login.user, login.password,
                                                 login.connectTimeout),
                             login.connectTimeout, failure);
    if (!conn) throw EDatabaseError(failure.message, QString(), failure.sqlState, side);
    return conn;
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
    units_.RefuseRowChangeInUnit(sql);
    Result r = Exec(sql);
    const int affected = Affected(r.get());
    r.reset();
    AfterCommand(sql);
    return affected;
}

int PqSession::ExecuteParams(const QString& sql, const std::vector<Variant>& params) {
    units_.RefuseRowChangeInUnit(sql);
    Result r;
    if (IsRowChange(sql)) {
        pipeline_.Enqueue(sql, params, true);
        r = pipeline_.Drain();
    } else {
        r = ExecParams(sql, params);
    }
    const int affected = Affected(r.get());
    r.reset();
    AfterCommand(sql);
    return affected;
}

void PqSession::SendRowChange(const QString& sql, const std::vector<Variant>& params) {
    if (units_.Open()) {
        units_.Hold(sql, Params(params));
        return;
    }
    if (!sendingAhead_) {
        ExecuteParams(sql, params);
        return;
    }
    pipeline_.Enqueue(sql, params, false);
}

void PqSession::SendCommand(const QString& sql) {
    if (units_.Open()) {
        units_.Hold(sql, {});
        return;
    }
    if (!sendingAhead_) {
        Execute(sql);
        return;
    }
    // Sent as one statement of the extended protocol, which takes no more than one.
    pipeline_.Enqueue(sql, {}, false);
    AfterCommand(sql);
}

// BEGIN waits for nothing: it goes out with the transaction's first statement.
void PqSession::BeginTrans() {
    units_.RefuseInUnit();
    pipeline_.EnqueueCommand(QStringLiteral("BEGIN"), PqPipeline::Pending::Kind::Command);
}

void PqSession::BeginTransSendingAhead() {
    BeginTrans();
    sendingAhead_ = true;
}

void PqSession::WaitForSent() { pipeline_.Drain(); }

void PqSession::CommitTrans() {
    units_.RefuseInUnit();
    sendingAhead_ = false;
    pipeline_.EnqueueCommand(QStringLiteral("COMMIT"), PqPipeline::Pending::Kind::Commit);
    try {
        pipeline_.Drain();
    } catch (...) {
        // A statement of the transaction failed, so the server skipped the COMMIT and the
        // transaction stands aborted: it ends here, as a failed commit ends it.
        EndAbortedTransaction();
        throw;
    }
}

void PqSession::RollbackTrans() {
    units_.RefuseInUnit();
    sendingAhead_ = false;
    try {
        pipeline_.Drain();
    } catch (const EDatabaseError&) {
        // What was sent since the last wait is rolled back with the rest.
    }
    if (PQtransactionStatus(link_.Conn()) != PQTRANS_IDLE) Exec(QStringLiteral("ROLLBACK"));
}

void PqSession::BeginUnit() {
    if (sendingAhead_ || PQtransactionStatus(link_.Conn()) == PQTRANS_INTRANS)
        throw std::logic_error("a unit cannot begin inside a transaction");
    units_.Begin();
}

void PqSession::EndUnit() {
    units_.End([this](const QString& sql) { AfterCommand(sql); });
}

void PqSession::CancelUnit() { units_.Cancel(); }

std::vector<UnitOutcome> PqSession::SettleUnits() { return units_.Settle(); }

QStringList PqSession::PrimaryKey(const QString& table) { return shapes_.PrimaryKey(table); }

bool PqSession::Gone() const { return link_.Bad(); }

QString PqSession::QuoteIdentifier(const QString& name) const { return pg::QuoteIdentifier(name); }

void PqSession::SetCommandTimeout(int seconds) {
    Exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
    // A statement kept waiting by another session's lock gives up well within the time-out,
    // with the server's own lock-wait error (55P03), which names what it waited for.
    Exec(QStringLiteral("SET lock_timeout = %1").arg(LockWaitMs(seconds)));
    // A session beside takes it at its next batch.
    asides_.SetCommandTimeout(seconds);
}

// Runs a text statement (one or several) once everything sent before has been answered.
Result PqSession::Exec(const QString& sql) {
    pipeline_.Drain();
    Result r = link_.Awaited(PQsendQuery(link_.Conn(), SqlText(sql).constData()));
    link_.Check(r.get(), sql);
    return r;
}

// Runs one statement with bound values once everything sent before has been answered.
Result PqSession::ExecParams(const QString& sql, const std::vector<Variant>& params) {
    pipeline_.Drain();
    const Params p(params);
    const QString sent = NumberedPlaceholders(sql);
    Result r = link_.Awaited(PQsendQueryParams(link_.Conn(), SqlText(sent).constData(), p.Count(), nullptr,
                                               p.Values(), nullptr, nullptr, 0));
    link_.Check(r.get(), sent);
    return r;
}

std::vector<Record> PqSession::QueryParams(const QString& sql, const std::vector<Variant>& params) {
    const Result r = ExecParams(sql, params);
    std::vector<FieldDef> defs;
    std::vector<Record> rows;
    ReadResult(r.get(), defs, rows, false);
    return rows;
}

int PqSession::Affected(const PGresult* r) { return QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt(); }

void PqSession::EndAbortedTransaction() {
    if (link_.Bad() || PQtransactionStatus(link_.Conn()) == PQTRANS_IDLE) return;
    Result r(PQexec(link_.Conn(), "ROLLBACK"));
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
    if (pipeline_.Forget()) Exec(QStringLiteral("DEALLOCATE ALL"));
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
    return std::make_unique<pq::PqSession>(pq::PqLogin{host, port, database, user, password, connectTimeout});
}

}  // namespace data
