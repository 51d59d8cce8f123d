#pragma once
// The libpq session's class, made of its parts, each with a file of its own: the connection
// (pq_link.h), the pipeline (pq_pipeline.h), the units (pq_units.h) and the sessions aside
// (pq_asides.h). The session itself and its plain execution are in pq_session.cpp, its
// procedure calls in pq_procedures.cpp.
#include <libpq-fe.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <future>
#include <vector>

#include "data/errors.h"
#include "data/pg_common.h"
#include "data/pq_asides.h"
#include "data/pq_link.h"
#include "data/pq_pipeline.h"
#include "data/pq_values.h"
#include "data/pq_units.h"
#include "data/provider.h"

namespace data::pq {

class PqSession : public Session {
public:
    explicit PqSession(const PqLogin& login);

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
    std::vector<UnitOutcome> SettleUnits() override;

    QStringList PrimaryKey(const QString& table) override;
    bool Gone() const override;
    QString QuoteIdentifier(const QString& name) const override;
    void SetCommandTimeout(int seconds) override;
    // The connection is open and answering.
    bool Answers() const { return link_.Ok(); }

private:
    static PGconn* Connect(const PqLogin& login, TSide side);

    // Plain execution (pq_session.cpp).
    Result Exec(const QString& sql);
    Result ExecParams(const QString& sql, const std::vector<Variant>& params);
    std::vector<Record> QueryParams(const QString& sql, const std::vector<Variant>& params);
    static int Affected(const PGresult* r);
    void EndAbortedTransaction();
    void ReadResult(const PGresult* r, std::vector<FieldDef>& defs, std::vector<Record>& rows, bool withTables = true);
    QString TableName(Oid oid);
    void AfterCommand(const QString& sql);

    // Closed after the connection, as the session ends.
    PqAsides asides_;
    PqLink link_;
    PqUnits units_{link_, pipeline_};
    PqPipeline pipeline_{link_, units_};
    bool sendingAhead_ = false;   // inserts go out unanswered until the next wait
    QHash<Oid, QString> tableNames_;
    pg::TableShapes shapes_{[this](const QString& sql, const QString& table) {
        QStringList values;
        for (const Record& r : QueryParams(sql, {Variant(table)})) values << r.values.at(0).AsString();
        return values;
    }};
};

}  // namespace data::pq
