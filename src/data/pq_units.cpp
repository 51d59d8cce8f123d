// Units: stretches of the pipeline between sync points, each run by the server as a
// transaction of its own, and their outcomes; after a unit fails for the whole database, the
// cancelling of the units sent behind it.
#include "data/pq_units.h"

#include <poll.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace data::pq {

// A unit is one stretch of the pipeline between two sync points: without BEGIN the server
// runs it as one implicit transaction, committed at its sync, and after a failure skips
// the rest of it only, so the next unit starts clean. Its statements are held until
// End, which sends the statements to be prepared first: a prepared statement outlives
// a failed transaction, so no later unit can meet a name that was never made.
void PqUnits::Begin() {
    RefuseInUnit();
    open_ = true;
}

void PqUnits::End(const std::function<void(const QString&)>& sent) {
    if (!open_) throw std::logic_error("no unit to end");
    open_ = false;
    std::vector<Statement> statements = std::exchange(statements_, {});
    if (statements.empty()) {
        pipeline_.EnqueueEmptyUnit();
        return;
    }
    pipeline_.Enter();
    const size_t sentBefore = pipeline_.Size();
    try {
        std::vector<QByteArray> names;
        for (const Statement& st : statements) names.push_back(pipeline_.NameFor(st.sql, true));
        for (size_t i = 0; i < statements.size(); ++i)
            pipeline_.SendExecution(statements[i].sql, names[i], statements[i].params, false, true);
        pipeline_.Sync(true);
    } catch (const EConnectionLost&) {
        // The server rolls back what it had of the unit when the session ends.
        throw;
    } catch (const EDatabaseError&) {
        // A unit that could not be sent whole is ended by a failure of its own, and its
        // answers are read as nothing: the caller names it with the failure raised.
        pipeline_.GiveUpFrom(sentBefore);
        throw;
    }
    ++inFlight_;
    for (const Statement& st : statements) sent(st.sql);
    // The window: the oldest units are answered before more go out. Nothing but units
    // travels with them (every other request reads its answers at once), so whatever
    // fails here is a unit's outcome.
    while (inFlight_ > kUnitWindow && !pipeline_.Empty()) pipeline_.ReadFront(nullptr, [](const TFailure&, bool) {});
}

void PqUnits::Cancel() {
    open_ = false;
    statements_.clear();
}

std::vector<UnitOutcome> PqUnits::Settle() {
    if (!open_) pipeline_.Drain();
    return std::exchange(outcomes_, {});
}

void PqUnits::RefuseInUnit() const {
    if (open_) throw std::logic_error("a unit takes no transaction of its own");
}

void PqUnits::RefuseRowChangeInUnit(const QString& sql) const {
    if (open_ && IsRowChange(sql)) throw std::logic_error("a unit takes row changes through SendRowChange only");
}

// While units are being cancelled (see Synced): waits for the server's next answer,
// asking it again and again to cancel what it runs, since a request that reaches it
// between two statements cancels nothing. Every unit so cancelled is answered by the
// server, so none is left of unknown outcome.
void PqUnits::AwaitAnswer() {
    if (!cancelling_) return;
    PGconn* conn = link_.Conn();
    std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn), &PQfreeCancel);
    while (link_.Ok()) {
        if (!PQconsumeInput(conn) || !PQisBusy(conn)) return;
        char reason[256];
        if (cancel) PQcancel(cancel.get(), reason, sizeof reason);
        pollfd wait{PQsocket(conn), POLLIN, 0};
        ::poll(&wait, 1, 200);
    }
}

// Only the first failure of a unit is its outcome.
void PqUnits::Failed(const TFailure& failure, bool answered) {
    if (!error_.message.isEmpty()) return;
    error_ = failure;
    answered_ = answered;
}

// The outcome of the unit whose sync the pipeline has just read, from the first failure of
// its statements.
void PqUnits::Synced() {
    // Unanswered: the connection went before the server said how the unit ended; once
    // the server has ended the session itself, nothing sent after was run.
    const bool unknown = !error_.message.isEmpty() && !answered_ && !link_.WasEndedByServer();
    UnitOutcome outcome{error_.message.isEmpty(), error_.message, unknown, error_.lockWaitTable, error_.sqlState,
                        link_.Side()};
    if (!outcome.committed && !unknown) {
        if (cancelling_) {
            outcome.abandoned = true;
        } else if (ClassOf(outcome.Failure()) == TFailureClass::WholeSide && !link_.Bad()) {
            // Every unit behind this one would meet the same wall, each after its
            // own wait: they are cancelled instead, and end not written.
            cancelling_ = true;
        }
    }
    outcomes_.push_back(std::move(outcome));
    error_ = {};
    answered_ = false;
    if (--inFlight_ == 0) cancelling_ = false;
}

}  // namespace data::pq
