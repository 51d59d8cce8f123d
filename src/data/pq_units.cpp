// Units: stretches of the pipeline between sync points, each run by the server as a
// transaction of its own, and their outcomes; after a unit fails for the whole database, the
// cancelling of the units sent behind it.
#include <poll.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "data/errors.h"
#include "data/pq_session_impl.h"
#include "data/pq_values.h"

namespace data::pq {

// A unit is one stretch of the pipeline between two sync points: without BEGIN the server
// runs it as one implicit transaction, committed at its sync, and after a failure skips
// the rest of it only, so the next unit starts clean. Its statements are held until
// EndUnit, which sends the statements to be prepared first: a prepared statement outlives
// a failed transaction, so no later unit can meet a name that was never made.
void PqSession::BeginUnit() {
    RefuseInUnit();
    if (sendingAhead_ || PQtransactionStatus(conn_) == PQTRANS_INTRANS)
        throw std::logic_error("a unit cannot begin inside a transaction");
    inUnit_ = true;
}

void PqSession::EndUnit() {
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
        ReadFront(nullptr, [](const TFailure&, bool) {});
}

void PqSession::CancelUnit() {
    inUnit_ = false;
    unit_.clear();
}

// A unit that could not be sent whole: what went of it would be committed at the next
// unit's sync, with that unit. A statement that fails (so the server skips the rest and
// rolls back what ran) and a sync of its own end it, and its answers are read as nothing:
// the caller names it with the failure raised.
void PqSession::AbandonSent(size_t sentBefore) {
    if (pending_.size() == sentBefore) return;
    for (size_t i = sentBefore; i < pending_.size(); ++i) pending_[i].discard = true;
    static const char* const kGiveUp = "DO $$BEGIN RAISE EXCEPTION 'unit given up'; END$$";
    if (!PQsendQueryParams(conn_, kGiveUp, 0, nullptr, nullptr, nullptr, nullptr, 0)) RaiseSessionFailure();
    pending_.push_back({Pending::Kind::Command, QByteArray(), false, true, QString(), true});
    if (!PQpipelineSync(conn_)) RaiseSessionFailure();
    pending_.push_back({Pending::Kind::Sync, QByteArray(), false, true, QString(), true});
}

std::vector<UnitOutcome> PqSession::SettleUnits() {
    if (!inUnit_) Drain();
    return std::exchange(outcomes_, {});
}

void PqSession::RefuseInUnit() const {
    if (inUnit_) throw std::logic_error("a unit takes no transaction of its own");
}

void PqSession::RefuseRowChangeInUnit(const QString& sql) const {
    if (inUnit_ && IsRowChange(sql))
        throw std::logic_error("a unit takes row changes through SendRowChange only");
}

// While units are being cancelled (see TakeUnitOutcome): waits for the server's next answer,
// asking it again and again to cancel what it runs, since a request that reaches it
// between two statements cancels nothing. Every unit so cancelled is answered by the
// server, so none is left of unknown outcome.
void PqSession::AwaitAnswer() {
    if (!cancellingUnits_) return;
    std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn_), &PQfreeCancel);
    while (PQstatus(conn_) == CONNECTION_OK) {
        if (!PQconsumeInput(conn_) || !PQisBusy(conn_)) return;
        char reason[256];
        if (cancel) PQcancel(cancel.get(), reason, sizeof reason);
        pollfd wait{PQsocket(conn_), POLLIN, 0};
        ::poll(&wait, 1, 200);
    }
}

// The outcome of the unit whose sync ReadFront has just read, from the first failure of its
// statements.
void PqSession::TakeUnitOutcome() {
    // Unanswered: the connection went before the server said how the unit ended; once
    // the server has ended the session itself, nothing sent after was run.
    const bool unknown = !unitError_.message.isEmpty() && !unitAnswered_ && !endedByServer_;
    UnitOutcome outcome{unitError_.message.isEmpty(), unitError_.message, unknown, unitError_.lockWaitTable,
                        unitError_.sqlState, side_};
    if (!outcome.committed && !unknown) {
        if (cancellingUnits_) {
            outcome.abandoned = true;
        } else if (ClassOf(outcome.Failure()) == TFailureClass::WholeSide &&
                   PQstatus(conn_) != CONNECTION_BAD) {
            // Every unit behind this one would meet the same wall, each after its
            // own wait: they are cancelled instead, and end not written.
            cancellingUnits_ = true;
        }
    }
    outcomes_.push_back(std::move(outcome));
    unitError_ = {};
    unitAnswered_ = false;
    if (--unitsInFlight_ == 0) cancellingUnits_ = false;
}

}  // namespace data::pq
