#pragma once
// A provider opens a database session from a parsed connection string. The registry is
// keyed by the string's Provider value: "SQLOLEDB.1" (the source, SQL Server through
// ODBC and FreeTDS) and "MSDASQL.1" (the target, PostgreSQL through libpq) are built in;
// tests replace "SQLOLEDB.1" with the source stand-in.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "data/dataset.h"
#include "data/errors.h"

namespace data {

// How a unit (Session::BeginUnit) ended.
struct UnitOutcome {
    bool committed = false;
    QString error;   // when not committed: the first failure, in the server's words
    // The connection went before the unit's answer was read: the server may have committed
    // it or not. Only a failure the server itself answered makes a unit known not written.
    bool unknown = false;
    // The failure was a statement that gave up waiting for another session's lock on this table.
    QString lockWaitTable{};
    QString sqlState{};          // of the failure, where the server gave one
    TSide side = TSide::Unknown; // of the session the unit went to
    // Cancelled, not written, because a unit before it failed for the whole database
    // (data::TFailureClass::WholeSide): that unit's failure is the one to tell.
    bool abandoned = false;
    // The failure as the error it would have raised.
    EDatabaseError Failure() const { return EDatabaseError(error, lockWaitTable, sqlState, side); }
    // The connection that went before the unit's answer was read (unknown), as the error it raised.
    EConnectionLost Loss() const { return EConnectionLost(error, false, side, sqlState); }
};

// The whole result of a statement that returns rows.
struct QueryResult {
    std::vector<FieldDef> defs;
    std::vector<Record> rows;
};

class Session {
public:
    virtual ~Session() = default;
    // Runs a statement that returns rows and reads the whole result.
    virtual void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) = 0;
    // The same, run after what the session was asked before and, where the session can,
    // while the caller goes on; anything asked after it waits for it. The handle gives the
    // result or raises the failure. This base runs it at once.
    virtual std::future<QueryResult> QueryAhead(const QString& sql);
    // Runs a command; returns the rows affected (-1 when unknown).
    virtual int Execute(const QString& sql) = 0;
    // Runs a statement with "?" placeholders bound to the values, in order.
    virtual int ExecuteParams(const QString& sql, const std::vector<Variant>& params) = 0;
    // Runs an INSERT whose row count nobody reads. Inside a transaction begun with
    // BeginTransSendingAhead a session may send it without waiting for the answer: its
    // failure is then raised by the next call that waits for the server (WaitForSent or
    // CommitTrans at the latest), and the transaction can only be rolled back.
    virtual void SendRowChange(const QString& sql, const std::vector<Variant>& params) { ExecuteParams(sql, params); }
    // One statement (never several) whose answer nobody reads; sent ahead like a row change.
    virtual void SendCommand(const QString& sql) { Execute(sql); }
    virtual void BeginTransSendingAhead() { BeginTrans(); }
    // Waits for the answers to what was sent ahead; raises the first failure among them.
    virtual void WaitForSent() {}
    // Runs a stored procedure with input values; returns the named output values.
    virtual std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                               const QStringList& outputNames) = 0;
    // Runs it `times` times with the same inputs (a session may send the calls together);
    // the output values of each call, in call order.
    virtual std::vector<std::vector<Variant>> CallProcedureTimes(const QString& name, const std::vector<Variant>& inputs,
                                                                 const QStringList& outputNames, int times) {
        std::vector<std::vector<Variant>> out;
        for (int i = 0; i < times; ++i) out.push_back(CallProcedure(name, inputs, outputNames));
        return out;
    }
    // The same calls made on a session of this one's database beside it, so that this session
    // can go on with other work meanwhile; the handle gives their outputs (or raises their
    // failure) when waited for. They are never part of a transaction or unit of this session.
    // Calls of the same procedure with the same inputs (keys under one name) are made one
    // batch at a time, in the order asked; others may be made side by side. This base makes
    // them at once, itself.
    // With `sessions` above one a batch may be shared out among as many sessions, each call
    // committing by itself, so that calls that queue on one another only for their own commit
    // overlap; the outputs then come in no particular order.
    using ProcedureOutputs = std::vector<std::vector<Variant>>;
    virtual std::future<ProcedureOutputs> CallProcedureTimesAside(const QString& name,
                                                                  const std::vector<Variant>& inputs,
                                                                  const QStringList& outputNames, int times,
                                                                  int sessions = 1);
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;

    // Units: what one bill or record writes, whole or not at all, sent without waiting for
    // the answer. The row changes and commands given to SendRowChange and SendCommand between
    // BeginUnit and EndUnit form one unit, written in a transaction of its own; a unit that
    // fails leaves nothing and does not touch the units before or after it. EndUnit may
    // return before the server has answered: a session keeps a window of units unanswered,
    // and anything else it is asked meanwhile (a query, a command, a procedure) waits for the
    // units ended before it, so it sees what they committed. Inside a unit a session takes
    // reads, but no row change other than through SendRowChange, and no transaction.
    // This base runs each unit as a transaction and waits for it at EndUnit.
    virtual void BeginUnit();
    virtual void EndUnit();
    // Drops what was given since BeginUnit: the unit is not written.
    virtual void CancelUnit();
    // Waits for every unit ended; the outcomes of the units ended since the last call, in
    // the order they were ended.
    virtual std::vector<UnitOutcome> SettleUnits();
    // Primary-key columns of a table (lower case); empty when the table has none.
    virtual QStringList PrimaryKey(const QString& table) = 0;
    virtual QString QuoteIdentifier(const QString& name) const = 0;
    virtual void SetCommandTimeout(int seconds) = 0;
    // The session knows itself gone (a failure lost it), without asking the server.
    virtual bool Gone() const { return false; }
    // Which side of the migration this session serves: every failure it raises says so.
    virtual void SetSide(TSide side) { side_ = side; }
    TSide Side() const { return side_; }

protected:
    TSide side_ = TSide::Unknown;

private:
    std::vector<UnitOutcome> unitOutcomes_;   // of the base's units, until settled
};

// The lock wait a statement is allowed under a command time-out of `seconds` (0: none), in
// milliseconds: half of it, at most 30 s, so that a statement kept waiting by another
// session's lock gives up with the server's own lock-wait error before the time-out does,
// and a run tells the table in half a minute, on either side. 0: no limit.
qint64 LockWaitMs(int commandTimeoutSeconds);

using ProviderFactory = std::function<std::unique_ptr<Session>(const QMap<QString, QString>& params)>;

// Registers (or replaces) the provider for a Provider value (compared case-insensitively).
void RegisterProvider(const QString& providerName, ProviderFactory factory);
// The registered factory; raises EDatabaseError("Provider cannot be found...") when none.
ProviderFactory FindProvider(const QString& providerName);

}  // namespace data
