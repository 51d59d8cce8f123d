#pragma once
// The libpq session's units: stretches of the pipeline between sync points, each run by the
// server as a transaction of its own, and their outcomes.
#include <QString>
#include <functional>
#include <vector>

#include "data/errors.h"
#include "data/pq_link.h"
#include "data/pq_pipeline.h"
#include "data/pq_values.h"
#include "data/provider.h"

namespace data::pq {

class PqUnits : public UnitAnswers {
public:
    PqUnits(PqLink& link, PqPipeline& pipeline) : link_(link), pipeline_(pipeline) {}

    bool Open() const { return open_; }
    void Begin();
    // A statement of the open unit, sent at End.
    void Hold(const QString& sql, Params params) { statements_.push_back({sql, std::move(params)}); }
    // sent: told of each statement once it has gone.
    void End(const std::function<void(const QString&)>& sent);
    void Cancel();
    std::vector<UnitOutcome> Settle();

    void RefuseInUnit() const;
    void RefuseRowChangeInUnit(const QString& sql) const;

    void AwaitAnswer() override;
    void Failed(const TFailure& failure, bool answered) override;
    void Synced() override;
    void EmptyReached() override { outcomes_.push_back({true, QString()}); }

private:
    struct Statement {
        QString sql;
        Params params;   // as texts, made when given
    };
    // Units sent and not yet answered, at most.
    static constexpr int kUnitWindow = 50;

    PqLink& link_;
    PqPipeline& pipeline_;
    bool open_ = false;
    std::vector<Statement> statements_;    // the open unit's
    int inFlight_ = 0;
    TFailure error_;                       // the first failure of the unit being read
    bool answered_ = false;                // ... answered by the server itself
    bool cancelling_ = false;              // a unit failed for the whole database: cancel the rest
    std::vector<UnitOutcome> outcomes_;    // of units answered, until settled
};

}  // namespace data::pq
