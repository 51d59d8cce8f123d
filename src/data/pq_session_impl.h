#pragma once
// The libpq session's class, for the files that define its parts: the session and its plain
// execution (pq_session.cpp), the pipeline (pq_pipeline.cpp), units (pq_units.cpp) and
// procedure calls, on this session and on sessions aside (pq_procedures.cpp).
#include <libpq-fe.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "data/errors.h"
#include "data/pg_common.h"
#include "data/pq_values.h"
#include "data/provider.h"

namespace data::pq {

class PqSession : public Session {
public:
    PqSession(const QString& host, int port, const QString& database, const QString& user, const QString& password,
              int connectTimeout);
    ~PqSession() override;

    void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) override;
    int Execute(const QString& sql) override;
    int ExecuteParams(const QString& sql, const std::vector<Variant>& params) override;
    void SendRowChange(const QString& sql, const std::vector<Variant>& params) override;
    void SendCommand(const QString& sql) override;

    std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                       const QStringList& outputNames) override;
    std::vector<std::vector<Variant>> CallProcedureTimes(const QString& name, const std::vector<Variant>& inputs,
                                                         const QStringList& outputNames, int times) override;
    std::vector<std::vector<Variant>> CallTimes(const QString& name, const std::vector<Variant>& inputs,
                                                const QStringList& outputNames, int times, bool eachAlone);
    std::future<ProcedureOutputs> CallProcedureTimesAside(const QString& name, const std::vector<Variant>& inputs,
                                                          const QStringList& outputNames, int times,
                                                          int sessions) override;

    void BeginTrans() override;
    void BeginTransSendingAhead() override;
    void WaitForSent() override;
    void CommitTrans() override;
    void RollbackTrans() override;

    void BeginUnit() override;
    void EndUnit() override;
    void CancelUnit() override;
    void AbandonSent(size_t sentBefore);
    std::vector<UnitOutcome> SettleUnits() override;

    QStringList PrimaryKey(const QString& table) override;
    bool Gone() const override;
    QString QuoteIdentifier(const QString& name) const override;
    void SetCommandTimeout(int seconds) override;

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

    // Units (pq_units.cpp).
    void RefuseInUnit() const;
    void RefuseRowChangeInUnit(const QString& sql) const;
    void AwaitAnswer();
    void TakeUnitOutcome();

    // Plain execution (pq_session.cpp).
    Result Exec(const QString& sql);
    Result Awaited(int sent);
    std::vector<Record> QueryParams(const QString& sql, const std::vector<Variant>& params);
    void Check(const PGresult* r, const QString& sent = QString());
    [[noreturn]] void RaiseSessionFailure();
    QString Lost(const QString& message);
    static bool EndsSession(const PGresult* r);
    static int Affected(const PGresult* r);
    void EndAbortedTransaction();
    void ReadResult(const PGresult* r, std::vector<FieldDef>& defs, std::vector<Record>& rows, bool withTables = true);
    QString TableName(Oid oid);
    void AfterCommand(const QString& sql);

    // The pipeline (pq_pipeline.cpp).
    void EnterPipeline();
    void EnqueueCommand(const QString& sql, Pending::Kind kind);
    void Enqueue(const QString& sql, const std::vector<Variant>& params, bool keep);
    QByteArray NameFor(const QString& sql, bool unit);
    void SendExecution(const QString& sql, const QByteArray& name, const Params& p, bool keep, bool unit);
    Result Drain();
    void DrainInto(std::vector<Result>& kept);
    void ReadFront(std::vector<Result>* kept, const std::function<void(const TFailure&, bool)>& fail);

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

    // Procedure calls aside (pq_procedures.cpp).
    std::shared_ptr<Aside> AsideFor(const QString& name, const std::vector<Variant>& inputs, int shares);
    void CloseAsideSessions();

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
    TFailure unitError_;                   // the first failure of the unit being read
    bool unitAnswered_ = false;            // ... answered by the server itself
    bool cancellingUnits_ = false;         // a unit failed for the whole database: cancel the rest
    bool endedByServer_ = false;           // the server ended the session with a message
    QString lostReason_;                   // see Lost
    std::vector<UnitOutcome> outcomes_;    // of units answered, until settled
    QHash<QByteArray, TFailure> failedPrepares_;   // prepared name -> why making it failed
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

}  // namespace data::pq
