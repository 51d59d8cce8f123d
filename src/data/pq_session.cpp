#include "data/pq_session.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <system_error>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/errors.h"
#include "data/pg_common.h"

namespace data {
namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// A statement given up waiting for another session's lock (lock_timeout, 55P03): the server
// names the table in its context when the wait was for a row; when it was for the whole
// table it points into the statement at the table's name, or, for a prepared statement, not
// at all, and the table is the one the statement writes or reads first. Empty when none is
// found.
QString LockWaitRelation(const PGresult* r, const QString& sent) {
    static const QRegularExpression inContext(QStringLiteral("relation \"([^\"]+)\""));
    const QRegularExpressionMatch named = inContext.match(Utf8(PQresultErrorField(r, PG_DIAG_CONTEXT)));
    if (named.hasMatch()) return named.captured(1);
    static const QString tableName = QStringLiteral("((?:\"[^\"]+\"|[\\w$]+)(?:\\.(?:\"[^\"]+\"|[\\w$]+))?)");
    static const QRegularExpression atPosition(QStringLiteral("\\s*") + tableName);
    static const QRegularExpression firstTable(QStringLiteral("\\b(?:into|update|from|table)\\s+") + tableName,
                                               QRegularExpression::CaseInsensitiveOption);
    const char* position = PQresultErrorField(r, PG_DIAG_STATEMENT_POSITION);
    QRegularExpressionMatch m =
        position ? atPosition.match(sent, qMax(0, QByteArray(position).toInt() - 1), QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption)
                 : firstTable.match(sent);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char('"')) : QString();
}

// The table a statement gave up waiting for another session's lock on (lock_timeout, 55P03);
// empty for any other failure, or when no table is found.
QString LockWaitTable(const PGresult* r, const QString& sent) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && std::strcmp(state, "55P03") == 0 ? LockWaitRelation(r, sent) : QString();
}

// The server's message and its SQLSTATE, as the Qt driver words a failed statement. A lock
// wait given up is worded `relation "name": ` + the server's own sentence + "(55P03)".
QString ResultMessage(const PGresult* r, PGconn* conn, const QString& sent = QString()) {
    QString message = Utf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    if (message.isEmpty()) message = Utf8(PQerrorMessage(conn));
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (const QString table = LockWaitTable(r, sent); !table.isEmpty())
        message = QStringLiteral("relation \"") + table + QStringLiteral("\": ") +
                  Utf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    if (state) message += QLatin1Char('(') + QString::fromLatin1(state) + QLatin1Char(')');
    return message;
}

// The lock wait a statement is allowed under a command time-out of `seconds` (0: none): half
// of it, at most 30 s, so that the wait ends with its own error before the time-out does.
qint64 LockTimeoutMs(int seconds) {
    if (seconds <= 0) return 0;
    return std::min<qint64>(30000, qint64(seconds) * 500);
}

// A failure the server answered (it carries an SQLSTATE), not one libpq made up when the
// connection went: only such a failure says that a statement did not take effect.
bool AnsweredByServer(const PGresult* r) { return r && PQresultErrorField(r, PG_DIAG_SQLSTATE) != nullptr; }

bool Succeeded(const PGresult* r) {
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

// "?" marks become "$1", "$2", ... outside quoted literals.
QString NumberedPlaceholders(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    bool inQuote = false;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?') && !inQuote) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        if (c == QLatin1Char('\'')) inQuote = !inQuote;
        out += c;
    }
    return out;
}

// Appends a value as the text the server reads, NUL-terminated (NULL is told apart by the
// caller). The server gives each parameter the type its place in the statement asks for.
void AppendParamText(std::string& out, const Variant& v) {
    char number[64];
    switch (v.type()) {
    case Variant::Type::Null:
        break;
    case Variant::Type::Bool:
        out += v.AsBoolean() ? "true" : "false";
        break;
    case Variant::Type::Int: {
        const auto end = std::to_chars(number, number + sizeof number, v.AsInt64()).ptr;
        out.append(number, end);
        break;
    }
    case Variant::Type::Float: {
        // The shortest text that reads back as the same double, as Qt writes it: the standard
        // library's shortest form is the same text below 1e15 (both round-trip exactly; above,
        // Qt pads its digits with zeros where the library spells the whole integer).
        const double d = v.AsFloat();
        if (d != 0 && std::fabs(d) < 1e15) {
            const auto end = std::to_chars(number, number + sizeof number, d).ptr;
            out.append(number, end);
        } else {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
        }
        break;
    }
    case Variant::Type::Decimal: {
        // Every digit as it stands: the server reads the text into the column's numeric.
        out += v.AsDecimal().ToString().toLatin1().toStdString();
        break;
    }
    case Variant::Type::Bytes: {
        // The server's hex form of a byte string, which also carries a zero byte.
        out += "\\x";
        out += v.AsBytes().toHex().toStdString();
        break;
    }
    case Variant::Type::String: {
        const QString text = v.AsString();
        const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        qsizetype ascii = 0;
        while (ascii < n && c[ascii] < 0x80) ++ascii;
        if (ascii == n) {
            const size_t at = out.size();
            out.resize(at + size_t(n));
            for (qsizetype i = 0; i < n; ++i) out[at + size_t(i)] = char(c[i]);
        } else {
            const QByteArray utf8 = text.toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
        }
        break;
    }
    case Variant::Type::DateTime: {
        // Wall-clock time as it was read, never moved through a time zone.
        const QDateTime dt = v.AsDateTime();
        const QDate date = dt.date();
        const QTime time = dt.time();
        if (date.year() >= 1000 && date.year() <= 9999 && time.isValid()) {
            const int length = std::snprintf(number, sizeof number, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(),
                                             date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                             time.msec());
            out.append(number, size_t(length));
        } else {
            out += dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1().toStdString();
        }
        break;
    }
    }
    out += '\0';
}

// The parameter texts of one execution, one after another in one buffer, and the pointers
// libpq takes: made once per execution without a buffer per value.
class Params {
public:
    Params() = default;
    explicit Params(const std::vector<Variant>& values) {
        starts_.reserve(values.size());
        for (const Variant& v : values) {
            // An empty text is a value, not NULL.
            starts_.push_back(v.IsNull() ? -1 : qsizetype(texts_.size()));
            AppendParamText(texts_, v);
        }
    }
    int Count() const { return int(starts_.size()); }
    // Valid until the texts change; the buffer does not move once made.
    const char* const* Values() const {
        if (starts_.empty()) return nullptr;
        pointers_.resize(starts_.size());
        for (size_t i = 0; i < starts_.size(); ++i) pointers_[i] = starts_[i] < 0 ? nullptr : texts_.data() + starts_[i];
        return pointers_.data();
    }

private:
    std::string texts_;
    std::vector<qsizetype> starts_;   // -1 for NULL
    mutable std::vector<const char*> pointers_;
};

// A column value from its text form, typed as the Qt driver types it.
Variant ValueOf(const char* text, int length, Oid oid) {
    switch (pg::TypeOf(int(oid))) {
    case TFieldType::ftString:
    case TFieldType::ftOther:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
        return Variant(QString::fromUtf8(text, length));
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return Variant(int64_t(QByteArray::fromRawData(text, length).toLongLong()));
    case TFieldType::ftFloat:
        return Variant(QByteArray::fromRawData(text, length).toDouble());
    case TFieldType::ftBCD:
        return pg::DecimalFromText(text, length);
    case TFieldType::ftBoolean:
        return Variant(length > 0 && text[0] == 't');
    case TFieldType::ftDateTime:
        return pg::DateTimeFromText(QString::fromLatin1(text, length));
    default:
        return Variant(QString::fromUtf8(text, length));
    }
}

bool IsWord(QStringView word, QLatin1StringView what) { return word.compare(what, Qt::CaseInsensitive) == 0; }

bool IsRowChange(const QString& sql) {
    const QStringView head = pg::FirstWord(sql);
    return IsWord(head, QLatin1StringView("insert")) || IsWord(head, QLatin1StringView("update")) ||
           IsWord(head, QLatin1StringView("delete"));
}

class PqSession : public Session {
public:
    PqSession(const QString& host, int port, const QString& database, const QString& user, const QString& password,
              int connectTimeout)
        : host_(host), port_(port), database_(database), user_(user), password_(password),
          connectTimeout_(connectTimeout) {
        const auto parameters = PqConnectParameters(host, port, database, user, password, connectTimeout);
        std::vector<const char*> k, v;
        for (const auto& [key, value] : parameters) {
            k.push_back(key.constData());
            v.push_back(value.constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        conn_ = PQconnectdbParams(k.data(), v.data(), 0);
        if (PQstatus(conn_) != CONNECTION_OK) {
            const QString message = Utf8(PQerrorMessage(conn_));
            PQfinish(conn_);
            conn_ = nullptr;
            throw EDatabaseError(message);
        }
        Exec(QStringLiteral("SET DATESTYLE TO 'ISO'"));
        Exec(QStringLiteral("SET standard_conforming_strings = on"));
    }

    ~PqSession() override {
        if (conn_) PQfinish(conn_);
    }

    void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) override {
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

    int Execute(const QString& sql) override {
        RefuseRowChangeInUnit(sql);
        Result r = Exec(sql);
        const int affected = Affected(r.get());
        r.reset();
        AfterCommand(sql);
        return affected;
    }

    int ExecuteParams(const QString& sql, const std::vector<Variant>& params) override {
        RefuseRowChangeInUnit(sql);
        Result r;
        if (IsRowChange(sql)) {
            Enqueue(sql, params, true);
            r = Drain();
        } else {
            Drain();
            const Params p(params);
            const QString sent = NumberedPlaceholders(sql);
            r = Awaited(PQsendQueryParams(conn_, sent.toUtf8().constData(), p.Count(), nullptr, p.Values(), nullptr,
                                          nullptr, 0));
            Check(r.get(), sent);
        }
        const int affected = Affected(r.get());
        r.reset();
        AfterCommand(sql);
        return affected;
    }

    void SendRowChange(const QString& sql, const std::vector<Variant>& params) override {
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

    void SendCommand(const QString& sql) override {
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

    std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                       const QStringList& outputNames) override {
        return CallProcedureTimes(name, inputs, outputNames, 1).at(0);
    }

    std::vector<std::vector<Variant>> CallProcedureTimes(const QString& name, const std::vector<Variant>& inputs,
                                                         const QStringList& outputNames, int times) override {
        return CallTimes(name, inputs, outputNames, times, false);
    }

    // The calls sent together; with eachAlone each is followed by a sync, so that outside a
    // transaction each commits by itself (and a failing one leaves the others to run) where
    // otherwise they would form one implicit transaction holding whatever the first locked.
    std::vector<std::vector<Variant>> CallTimes(const QString& name, const std::vector<Variant>& inputs,
                                                const QStringList& outputNames, int times, bool eachAlone) {
        QStringList marks;
        for (size_t i = 0; i < inputs.size(); ++i) marks << QStringLiteral("?");
        const QString sql = QStringLiteral("select * from %1(%2)").arg(QuoteIdentifier(name), marks.join(QLatin1Char(',')));
        for (int i = 0; i < times; ++i) {
            Enqueue(sql, inputs, true);
            if (!eachAlone) continue;
            if (!PQpipelineSync(conn_)) RaiseSessionFailure();
            pending_.push_back({Pending::Kind::Sync, QByteArray(), false, false, QString()});
        }
        std::vector<Result> results;
        DrainInto(results);
        std::vector<std::vector<Variant>> out;
        for (const Result& r : results) {
            std::vector<Variant> values;
            for (const QString& outName : outputNames) {
                int column = -1;
                for (int c = 0; c < PQnfields(r.get()) && column < 0; ++c)
                    if (Utf8(PQfname(r.get(), c)).compare(outName, Qt::CaseInsensitive) == 0) column = c;
                if (column < 0)
                    throw EDatabaseError(QStringLiteral("Procedure %1 returns no parameter %2").arg(name, outName));
                values.push_back(PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, column)
                                     ? ValueOf(PQgetvalue(r.get(), 0, column), PQgetlength(r.get(), 0, column),
                                               PQftype(r.get(), column))
                                     : Variant());
            }
            out.push_back(std::move(values));
        }
        return out;
    }

    // The calls go to another session of the same database, made on a thread of its own and
    // kept for the next batch of the same procedure and inputs, so that this one goes on
    // sending units meanwhile and calls with other inputs (another key name) need not wait
    // for these. Being another session, each batch commits by itself and belongs to nothing
    // sent here. A batch shared out among several sessions runs on as many threads, each
    // share pipelined on its session; the batch fails when a share fails, after every share
    // has ended, so that the next batch of the stream never overlaps it.
    std::future<ProcedureOutputs> CallProcedureTimesAside(const QString& name, const std::vector<Variant>& inputs,
                                                          const QStringList& outputNames, int times,
                                                          int sessions) override {
        const int shares = std::clamp(times / kMinCallsPerShare, 1, std::max(sessions, 1));
        const std::shared_ptr<Aside> aside = AsideFor(name, inputs, shares);
        ++aside->waiting;
        const QStringList login{host_, database_, user_, password_};
        const int port = port_;
        const int connectTimeout = connectTimeout_;
        const std::optional<int> timeout = commandTimeout_;
        struct Done {
            Aside& aside;
            ~Done() { --aside.waiting; }
        };
        try {
            return std::async(std::launch::async, [aside, login, port, connectTimeout, timeout, name, inputs,
                                                   outputNames, times, shares]() {
                std::lock_guard lock(aside->mutex);
                const Done done{*aside};
                if (aside->sessions.size() < size_t(shares)) aside->sessions.resize(size_t(shares));
                const auto share = [&](int index, int calls) {
                    std::unique_ptr<PqSession>& session = aside->sessions[size_t(index)];
                    if (!session) {
                        session = std::make_unique<PqSession>(login[0], port, login[1], login[2], login[3],
                                                              connectTimeout);
                        if (timeout) session->SetCommandTimeout(*timeout);
                    }
                    try {
                        return session->CallTimes(name, inputs, outputNames, calls, true);
                    } catch (...) {
                        // Its calls are lost with it; the next batch opens another.
                        if (PQstatus(session->conn_) != CONNECTION_OK) session.reset();
                        throw;
                    }
                };
                const auto calls = [&](int index) { return times / shares + (index < times % shares ? 1 : 0); };
                std::vector<std::future<ProcedureOutputs>> others;
                std::vector<int> inline_;   // shares no thread could be had for
                for (int index = 1; index < shares; ++index) {
                    try {
                        others.push_back(std::async(std::launch::async, share, index, calls(index)));
                    } catch (const std::system_error&) {
                        inline_.push_back(index);
                    }
                }
                ProcedureOutputs out;
                std::exception_ptr failure;
                const auto take = [&](const std::function<ProcedureOutputs()>& made) {
                    try {
                        ProcedureOutputs part = made();
                        std::move(part.begin(), part.end(), std::back_inserter(out));
                    } catch (...) {
                        if (!failure) failure = std::current_exception();
                    }
                };
                take([&] { return share(0, calls(0)); });
                for (int index : inline_) take([&] { return share(index, calls(index)); });
                for (std::future<ProcedureOutputs>& other : others) take([&] { return other.get(); });
                if (failure) std::rethrow_exception(failure);
                return out;
            });
        } catch (...) {
            const Done done{*aside};
            throw;
        }
    }

    // BEGIN waits for nothing: it goes out with the transaction's first statement.
    void BeginTrans() override {
        RefuseInUnit();
        EnqueueCommand(QStringLiteral("BEGIN"), Pending::Kind::Command);
    }

    void BeginTransSendingAhead() override {
        BeginTrans();
        sendingAhead_ = true;
    }

    void WaitForSent() override { Drain(); }

    void CommitTrans() override {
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

    void RollbackTrans() override {
        RefuseInUnit();
        sendingAhead_ = false;
        try {
            Drain();
        } catch (const EDatabaseError&) {
            // What was sent since the last wait is rolled back with the rest.
        }
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec(QStringLiteral("ROLLBACK"));
    }

    // A unit is one stretch of the pipeline between two sync points: without BEGIN the server
    // runs it as one implicit transaction, committed at its sync, and after a failure skips
    // the rest of it only, so the next unit starts clean. Its statements are held until
    // EndUnit, which sends the statements to be prepared first: a prepared statement outlives
    // a failed transaction, so no later unit can meet a name that was never made.
    void BeginUnit() override {
        RefuseInUnit();
        if (sendingAhead_ || PQtransactionStatus(conn_) == PQTRANS_INTRANS)
            throw std::logic_error("a unit cannot begin inside a transaction");
        inUnit_ = true;
    }

    void EndUnit() override {
        if (!inUnit_) throw std::logic_error("no unit to end");
        inUnit_ = false;
        std::vector<UnitStatement> statements = std::exchange(unit_, {});
        if (statements.empty()) {
            // Its outcome comes after those of the units still waiting for their answers.
            if (pending_.empty())
                outcomes_.push_back({true, QString()});
            else
                pending_.push_back({Pending::Kind::EmptyUnit, QByteArray(), false, true, QString()});
            return;
        }
        EnterPipeline();
        const size_t sentBefore = pending_.size();
        try {
            std::vector<QByteArray> names;
            for (const UnitStatement& st : statements) names.push_back(NameFor(st.sql, true));
            for (size_t i = 0; i < statements.size(); ++i)
                SendExecution(statements[i].sql, names[i], statements[i].params, false, true);
            if (!PQpipelineSync(conn_)) RaiseSessionFailure();
        } catch (const EConnectionLost&) {
            // The server rolls back what it had of the unit when the session ends.
            throw;
        } catch (const EDatabaseError&) {
            AbandonSent(sentBefore);
            throw;
        }
        pending_.push_back({Pending::Kind::Sync, QByteArray(), false, true, QString()});
        ++unitsInFlight_;
        for (const UnitStatement& st : statements) AfterCommand(st.sql);
        // The window: the oldest units are answered before more go out. Nothing but units
        // travels with them (every other request reads its answers at once), so whatever
        // fails here is a unit's outcome.
        while (unitsInFlight_ > kUnitWindow && !pending_.empty())
            ReadFront(nullptr, [](const QString&, bool, const QString&) {});
    }

    void CancelUnit() override {
        inUnit_ = false;
        unit_.clear();
    }

    // A unit that could not be sent whole: what went of it would be committed at the next
    // unit's sync, with that unit. A statement that fails (so the server skips the rest and
    // rolls back what ran) and a sync of its own end it, and its answers are read as nothing:
    // the caller names it with the failure raised.
    void AbandonSent(size_t sentBefore) {
        if (pending_.size() == sentBefore) return;
        for (size_t i = sentBefore; i < pending_.size(); ++i) pending_[i].discard = true;
        static const char* const kGiveUp = "DO $$BEGIN RAISE EXCEPTION 'unit given up'; END$$";
        if (!PQsendQueryParams(conn_, kGiveUp, 0, nullptr, nullptr, nullptr, nullptr, 0)) RaiseSessionFailure();
        pending_.push_back({Pending::Kind::Command, QByteArray(), false, true, QString(), true});
        if (!PQpipelineSync(conn_)) RaiseSessionFailure();
        pending_.push_back({Pending::Kind::Sync, QByteArray(), false, true, QString(), true});
    }

    std::vector<UnitOutcome> SettleUnits() override {
        if (!inUnit_) Drain();
        return std::exchange(outcomes_, {});
    }

    QStringList PrimaryKey(const QString& table) override { return shapes_.PrimaryKey(table); }

    bool Gone() const override { return PQstatus(conn_) == CONNECTION_BAD; }

    QString QuoteIdentifier(const QString& name) const override { return pg::QuoteIdentifier(name); }

    void SetCommandTimeout(int seconds) override {
        Exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
        // A statement kept waiting by another session's lock gives up well within the time-out,
        // with the server's own lock-wait error (55P03), which names what it waited for.
        Exec(QStringLiteral("SET lock_timeout = %1").arg(LockTimeoutMs(seconds)));
        commandTimeout_ = seconds;
        // A session beside takes it at its next batch.
        for (auto& [stream, aside] : asides_) {
            std::lock_guard lock(aside->mutex);
            aside->sessions.clear();
        }
        spareSessions_.clear();
    }

private:
    // A statement sent in pipeline mode whose answer is still to be read.
    struct Pending {
        // EmptyUnit: a unit with nothing to send, sent nothing; its outcome takes its place
        // among those of the units sent before it.
        enum class Kind { Command, Prepare, Commit, Sync, EmptyUnit };
        Kind kind;
        QByteArray statementName;   // of a Prepare, or the prepared statement a Command runs
        bool keep;                  // the caller wants the result
        bool unit = false;          // part of a unit: a failure is the unit's, not the caller's
        QString sql;                // the statement, for the table a lock wait names
        bool discard = false;       // of a unit given up while sent: its answers mean nothing
    };
    // A statement of the open unit, sent at EndUnit.
    struct UnitStatement {
        QString sql;
        Params params;   // as texts, made when given
    };

    void RefuseInUnit() const {
        if (inUnit_) throw std::logic_error("a unit takes no transaction of its own");
    }
    void RefuseRowChangeInUnit(const QString& sql) const {
        if (inUnit_ && IsRowChange(sql))
            throw std::logic_error("a unit takes row changes through SendRowChange only");
    }

    // Runs a text statement (one or several) once everything sent before has been answered.
    Result Exec(const QString& sql) {
        Drain();
        Result r = Awaited(PQsendQuery(conn_, sql.toUtf8().constData()));
        Check(r.get(), sql);
        return r;
    }

    // The results of the request just sent (sent: whether it went), read as PQexec reads them,
    // but with the server's own failure kept: when the server ends the session in answer to
    // the request, libpq's word that the connection closed comes after it, and would hide that
    // the server answered. A request that did not go is a failure with the connection's word.
    Result Awaited(int sent) {
        if (!sent) return Result(PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR));
        Result kept;
        while (PGresult* raw = PQgetResult(conn_)) {
            Result r(raw);
            if (!kept || Succeeded(kept.get())) kept = std::move(r);
        }
        return kept;
    }

    std::vector<Record> QueryParams(const QString& sql, const std::vector<Variant>& params) {
        Drain();
        const Params p(params);
        const QString sent = NumberedPlaceholders(sql);
        Result r = Awaited(
            PQsendQueryParams(conn_, sent.toUtf8().constData(), p.Count(), nullptr, p.Values(), nullptr, nullptr, 0));
        Check(r.get(), sent);
        std::vector<FieldDef> defs;
        std::vector<Record> rows;
        ReadResult(r.get(), defs, rows, false);
        return rows;
    }

    void Check(const PGresult* r, const QString& sent = QString()) {
        if (Succeeded(r)) return;
        // On a session the server has ended, the result says only that it is gone; the
        // connection's own message holds the server's reason when it came with this call.
        if (PQstatus(conn_) == CONNECTION_BAD)
            throw EConnectionLost(Lost(Utf8(PQerrorMessage(conn_))), AnsweredByServer(r));
        throw EDatabaseError(ResultMessage(r, conn_, sent), LockWaitTable(r, sent));
    }

    // A request libpq could not send: the connection's loss when it has gone with it.
    [[noreturn]] void RaiseSessionFailure() {
        const QString message = Utf8(PQerrorMessage(conn_));
        if (PQstatus(conn_) == CONNECTION_BAD) throw EConnectionLost(Lost(message));
        throw EDatabaseError(message);
    }

    // Why the server ended the session (the first message after which it was gone, or its
    // FATAL, which ends it): every later call on it gives that reason.
    QString Lost(const QString& message) {
        if (lostReason_.isEmpty()) lostReason_ = message;
        return lostReason_;
    }
    static bool EndsSession(const PGresult* r) {
        const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
        return severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0);
    }

    static int Affected(const PGresult* r) { return QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt(); }

    void EnterPipeline() {
        if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) return;
        if (!PQenterPipelineMode(conn_)) RaiseSessionFailure();
    }

    void EnqueueCommand(const QString& sql, Pending::Kind kind) {
        EnterPipeline();
        if (!PQsendQueryParams(conn_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            RaiseSessionFailure();
        pending_.push_back({kind, QByteArray(), false, false, sql});
    }

    // Queues one execution: a text run a second time is prepared once and executed by name
    // from then on; one run once goes as an unnamed statement.
    void Enqueue(const QString& sql, const std::vector<Variant>& params, bool keep) {
        EnterPipeline();
        SendExecution(sql, NameFor(sql, false), Params(params), keep, false);
    }

    // The prepared name a text runs under (its Parse queued when it is new), or empty.
    QByteArray NameFor(const QString& sql, bool unit) {
        const auto named = prepared_.constFind(sql);
        if (named != prepared_.constEnd()) return *named;
        if (seen_.contains(sql) && prepared_.size() < kMaxPrepared) {
            const QByteArray name = "mig_" + QByteArray::number(++statementCounter_);
            if (!PQsendPrepare(conn_, name.constData(), NumberedPlaceholders(sql).toUtf8().constData(), 0, nullptr))
                RaiseSessionFailure();
            pending_.push_back({Pending::Kind::Prepare, name, false, unit, sql});
            prepared_.insert(sql, name);
            return name;
        }
        if (seen_.size() > kMaxSeen) seen_.clear();
        seen_.insert(sql);
        return QByteArray();
    }

    void SendExecution(const QString& sql, const QByteArray& name, const Params& p, bool keep, bool unit) {
        const int sent = !name.isEmpty()
                             ? PQsendQueryPrepared(conn_, name.constData(), p.Count(), p.Values(), nullptr, nullptr, 0)
                             : PQsendQueryParams(conn_, NumberedPlaceholders(sql).toUtf8().constData(), p.Count(),
                                                 nullptr, p.Values(), nullptr, nullptr, 0);
        if (!sent) RaiseSessionFailure();
        pending_.push_back({Pending::Kind::Command, name, keep, unit, sql});
    }

    // Sends the pipeline's sync and reads every answer; returns the last kept result.
    Result Drain() {
        std::vector<Result> kept;
        DrainInto(kept);
        return kept.empty() ? Result() : std::move(kept.back());
    }

    void DrainInto(std::vector<Result>& kept) {
        if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF) return;
        // A session the server has closed cannot leave the pipeline; with nothing sent there
        // is nothing to answer, and the failure that closed it has been raised already.
        if (pending_.empty() && PQstatus(conn_) == CONNECTION_BAD) return;
        QString firstError;
        bool firstAnswered = false;
        QString firstLockWait;
        const auto fail = [&](const QString& message, bool answered, const QString& lockWaitTable) {
            if (!firstError.isEmpty()) return;
            firstError = message;
            firstAnswered = answered;
            firstLockWait = lockWaitTable;
        };
        // Units end with their own sync; anything sent after the last one needs one.
        if (pending_.empty() ||
            (pending_.back().kind != Pending::Kind::Sync && pending_.back().kind != Pending::Kind::EmptyUnit)) {
            if (PQpipelineSync(conn_))
                pending_.push_back({Pending::Kind::Sync, QByteArray(), false, false, QString()});
            else
                fail(Utf8(PQerrorMessage(conn_)), false, QString());
        }
        bool own = false;   // the caller's statements among them, not only units
        while (!pending_.empty()) {
            own = own || !pending_.front().unit;
            ReadFront(&kept, fail);
        }
        if (PQstatus(conn_) == CONNECTION_BAD) {
            // A unit's failure is its outcome: the session's loss is the caller's only when it
            // waited for statements of its own.
            if (own) fail(Utf8(PQerrorMessage(conn_)), false, QString());
        } else if (!PQexitPipelineMode(conn_)) {
            fail(Utf8(PQerrorMessage(conn_)), false, QString());
        }
        if (!firstError.isEmpty()) {
            kept.clear();
            if (PQstatus(conn_) == CONNECTION_BAD) throw EConnectionLost(firstError, firstAnswered);
            throw EDatabaseError(firstError, firstLockWait);
        }
    }

    // Reads the answers to the oldest entry sent. A failure of a unit's statement is the
    // unit's (its first one is its outcome); any other goes to fail. kept takes the results
    // the callers asked for. Answers that came before the connection went are still read:
    // a unit the server committed is committed, whatever happened to the session after it.
    void ReadFront(std::vector<Result>* kept,
                   const std::function<void(const QString&, bool, const QString&)>& fail) {
        const Pending p = std::move(pending_.front());
        pending_.pop_front();
        if (p.kind == Pending::Kind::EmptyUnit) {
            outcomes_.push_back({true, QString()});
            return;
        }
        // answered: the server itself answered the failure (it carries an SQLSTATE).
        const auto failed = [&](const QString& message, bool answered, const QString& lockWaitTable) {
            if (PQstatus(conn_) == CONNECTION_BAD) Lost(message);
            if (p.discard) return;
            if (!p.unit) {
                fail(message, answered, lockWaitTable);
            } else if (unitError_.isEmpty()) {
                unitError_ = message;
                unitAnswered_ = answered;
                unitLockWait_ = lockWaitTable;
            }
        };
        const auto gone = [&] { failed(Utf8(PQerrorMessage(conn_)), false, QString()); };
        const auto serverFailure = [&](const PGresult* r, const QString& message, const QString& lockWaitTable) {
            if (EndsSession(r)) {
                Lost(message);
                endedByServer_ = true;
            }
            failed(message, AnsweredByServer(r), lockWaitTable);
        };
        if (p.kind == Pending::Kind::Sync) {
            // The sync's own answer; a commit at the sync that fails is answered before it.
            bool synced = false;
            for (int nulls = 0; nulls < 2;) {
                Result r(PQgetResult(conn_));
                if (!r) {
                    ++nulls;
                    continue;
                }
                const ExecStatusType status = PQresultStatus(r.get());
                if (status == PGRES_PIPELINE_SYNC) {
                    synced = true;
                    break;
                }
                if (status == PGRES_PIPELINE_ABORTED || Succeeded(r.get())) continue;
                serverFailure(r.get(), ResultMessage(r.get(), conn_), LockWaitTable(r.get(), QString()));
                // A failure libpq made when the connection went: nothing more comes.
                if (!AnsweredByServer(r.get()) && PQstatus(conn_) == CONNECTION_BAD) break;
            }
            if (!synced && PQstatus(conn_) == CONNECTION_BAD) gone();
        } else {
            // One statement's results, closed by a null result.
            bool answered = false;
            while (PGresult* raw = PQgetResult(conn_)) {
                Result r(raw);
                const ExecStatusType status = PQresultStatus(r.get());
                if (status == PGRES_PIPELINE_ABORTED) {
                    // Skipped after an earlier failure: a statement it was to prepare does not exist.
                    if (p.kind == Pending::Kind::Prepare) prepared_.remove(prepared_.key(p.statementName));
                    answered = true;
                    continue;
                }
                if (!Succeeded(r.get())) {
                    answered = answered || AnsweredByServer(r.get());
                    const QString sent = NumberedPlaceholders(p.sql);
                    Failure failure{ResultMessage(r.get(), conn_, sent), LockWaitTable(r.get(), sent)};
                    if (p.kind == Pending::Kind::Prepare) {
                        prepared_.remove(prepared_.key(p.statementName));
                        failedPrepares_.insert(p.statementName, failure);
                    } else if (!p.statementName.isEmpty() && failedPrepares_.contains(p.statementName)) {
                        // Run by a name whose making failed: the reason is why it was not made.
                        failure = failedPrepares_.value(p.statementName);
                    }
                    serverFailure(r.get(), failure.message, failure.lockWaitTable);
                    // A failure libpq made when the connection went: nothing more comes.
                    if (!AnsweredByServer(r.get()) && PQstatus(conn_) == CONNECTION_BAD) break;
                    continue;
                }
                answered = true;
                // COMMIT of a transaction the server has already aborted answers ROLLBACK.
                if (p.kind == Pending::Kind::Commit && std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
                    failed(QStringLiteral("Could not commit transaction"), true, QString());
                if (p.keep && kept) kept->push_back(std::move(r));
            }
            // A unit's statement answered in full is told of by the unit's sync.
            if (PQstatus(conn_) == CONNECTION_BAD && (!p.unit || !answered)) gone();
        }
        if (p.kind == Pending::Kind::Sync && p.unit && !p.discard) {
            // Unanswered: the connection went before the server said how the unit ended; once
            // the server has ended the session itself, nothing sent after was run.
            const bool unknown = !unitError_.isEmpty() && !unitAnswered_ && !endedByServer_;
            outcomes_.push_back({unitError_.isEmpty(), unitError_, unknown, unitLockWait_});
            unitError_.clear();
            unitAnswered_ = false;
            unitLockWait_.clear();
            --unitsInFlight_;
        }
    }

    void EndAbortedTransaction() {
        if (PQstatus(conn_) == CONNECTION_BAD || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
        Result r(PQexec(conn_, "ROLLBACK"));
    }

    // withTables: each column's base table is named (a catalogue question of its own, so
    // the catalogue questions themselves go without).
    void ReadResult(const PGresult* r, std::vector<FieldDef>& defs, std::vector<Record>& rows, bool withTables = true) {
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
    QString TableName(Oid oid) {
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
    void AfterCommand(const QString& sql) {
        if (pg::KeepsTableShapes(sql)) return;
        shapes_.Clear();
        tableNames_.clear();
        if (!prepared_.isEmpty()) {
            prepared_.clear();
            Exec(QStringLiteral("DEALLOCATE ALL"));
        }
        seen_.clear();
    }

    static constexpr qsizetype kMaxPrepared = 200;
    // Units sent and not yet answered, at most.
    static constexpr int kUnitWindow = 50;
    static constexpr qsizetype kMaxSeen = 5000;

    // A session procedure calls are made on beside this one (CallProcedureTimesAside),
    // shared with the threads that make them.
    struct Aside {
        std::mutex mutex;   // held by the batch being made
        std::vector<std::unique_ptr<PqSession>> sessions;   // one per share of a batch
        std::atomic<int> waiting{0};   // batches asked and not yet made
        quint64 lastCalled = 0;        // when batches were last asked of it (this thread only)
    };
    // A share of a batch smaller than this is not worth a session of its own.
    static constexpr int kMinCallsPerShare = 8;

    // A stream's sessions stay its own while it is kept. Only kMaxAsides streams are kept: a
    // new one beyond them takes the place of the one called longest ago that has no batch
    // under way. The sessions of a stream let go are kept open for the next new streams (up
    // to kMaxSpareSessions), so that a run that draws under one key name after another does
    // not start a server backend per name, pay for its cold start and end it again.
    std::shared_ptr<Aside> AsideFor(const QString& name, const std::vector<Variant>& inputs, int shares) {
        QString stream = name;
        for (const Variant& input : inputs) stream += QLatin1Char('\n') + input.AsString();
        const quint64 now = ++asideCalls_;
        if (const auto found = asides_.find(stream); found != asides_.end()) {
            found->second->lastCalled = now;
            return found->second;
        }
        // A stream nothing waits for (the key name of a kind gone by) gives its sessions up to a
        // new one short of spare sessions, and any stream does beyond the streams kept.
        while (asides_.size() >= kMaxAsides || spareSessions_.size() < size_t(std::max(shares, 1))) {
            auto oldest = asides_.end();
            for (auto it = asides_.begin(); it != asides_.end(); ++it)
                if (it->second->waiting == 0 &&
                    (oldest == asides_.end() || it->second->lastCalled < oldest->second->lastCalled))
                    oldest = it;
            if (oldest == asides_.end()) break;
            {
                // Only this thread asks for batches: a stream nothing waits for has none under
                // way, and its lock waits for the batch that has just ended to let go.
                std::lock_guard lock(oldest->second->mutex);
                for (std::unique_ptr<PqSession>& session : oldest->second->sessions)
                    if (session && PQstatus(session->conn_) == CONNECTION_OK) spareSessions_.push_back(std::move(session));
            }
            asides_.erase(oldest);
        }
        auto aside = std::make_shared<Aside>();
        aside->lastCalled = now;
        while (!spareSessions_.empty() && aside->sessions.size() < size_t(std::max(shares, 1))) {
            aside->sessions.push_back(std::move(spareSessions_.back()));
            spareSessions_.pop_back();
        }
        if (spareSessions_.size() > kMaxSpareSessions) spareSessions_.resize(kMaxSpareSessions);
        asides_[stream] = aside;
        return aside;
    }

    QString host_;
    int port_ = 0;
    QString database_;
    QString user_;
    QString password_;
    int connectTimeout_ = 0;
    std::optional<int> commandTimeout_;
    // Per stream of calls (procedure and inputs: a key name's): the calls of one stream go
    // one batch after another, in the order asked; streams go side by side.
    std::map<QString, std::shared_ptr<Aside>> asides_;
    static constexpr size_t kMaxAsides = 4;
    quint64 asideCalls_ = 0;   // batches asked beside this session, to tell which stream was called last
    // Sessions of streams let go, open for the next new stream; never in use.
    std::vector<std::unique_ptr<PqSession>> spareSessions_;
    static constexpr size_t kMaxSpareSessions = 8;
    PGconn* conn_ = nullptr;
    bool sendingAhead_ = false;   // inserts go out unanswered until the next wait
    std::deque<Pending> pending_;   // sent, answers not yet read, in the order sent
    bool inUnit_ = false;
    std::vector<UnitStatement> unit_;      // the open unit's statements
    int unitsInFlight_ = 0;
    QString unitError_;                    // the first failure of the unit being read
    bool unitAnswered_ = false;            // ... answered by the server itself
    QString unitLockWait_;                 // ... a lock wait given up on this table
    bool endedByServer_ = false;           // the server ended the session with a message
    QString lostReason_;                   // see Lost
    std::vector<UnitOutcome> outcomes_;    // of units answered, until settled
    // A failure's text and the table of a lock wait given up (see EDatabaseError).
    struct Failure {
        QString message;
        QString lockWaitTable;
    };
    QHash<QByteArray, Failure> failedPrepares_;   // prepared name -> why making it failed
    QHash<QString, QByteArray> prepared_;   // statement text -> its prepared name
    QSet<QString> seen_;                    // texts run once, prepared when run again
    quint64 statementCounter_ = 0;
    QHash<Oid, QString> tableNames_;
    pg::TableShapes shapes_{[this](const QString& sql, const QString& table) {
        QStringList values;
        for (const Record& r : QueryParams(sql, {Variant(table)})) values << r.values.at(0).AsString();
        return values;
    }};
};

}  // namespace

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
    return std::make_unique<PqSession>(host, port, database, user, password, connectTimeout);
}

}  // namespace data
