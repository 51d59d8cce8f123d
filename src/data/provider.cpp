/*
 * Keeps the process-wide table of session factories and gives Session its plain behaviour for
 * sessions that send nothing ahead. The asynchronous calls do their work at once on the caller's
 * thread and return a future that is already settled. A unit is an ordinary transaction: EndUnit
 * commits it and stores the outcome, which stays in the session until SettleUnits takes the list.
 */
#include "data/provider.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "data/errors.h"
#include "data/odbc_provider.h"
#include "data/pg_provider.h"

namespace data {
namespace {

struct Registry {
    std::mutex mutex;
    QMap<QString, ProviderFactory> factories;  // keyed by the lower-case provider name

    Registry() {
        factories.insert(QStringLiteral("msdasql.1"), &OpenPgSessionFromParams);
        factories.insert(QStringLiteral("sqloledb.1"), &OpenOdbcSessionFromParams);
    }
};

Registry& TheRegistry() {
    // Built on first use, so a registration made during another file's static initialisation
    // already finds the built-in providers in place.
    static Registry registry;
    return registry;
}

// The result of work done at once, or its failure, in the handle the asynchronous forms give.
template <class F>
auto DoneNow(F work) -> std::future<decltype(work())> {
    std::promise<decltype(work())> result;
    try {
        result.set_value(work());
    } catch (...) {
        // The failure waits in the future and is raised by its get(), as it would be from a truly
        // asynchronous session.
        result.set_exception(std::current_exception());
    }
    return result.get_future();
}

}  // namespace

std::future<QueryResult> Session::QueryAhead(const QString& sql) {
    return DoneNow([&] {
        QueryResult rows;
        Query(sql, rows.defs, rows.rows);
        return rows;
    });
}

std::future<Session::ProcedureOutputs> Session::CallProcedureTimesAside(const QString& name,
                                                                     const std::vector<Variant>& inputs,
                                                                     const QStringList& outputNames, int times,
                                                                     int /*sessions*/) {
    return DoneNow([&] { return CallProcedureTimes(name, inputs, outputNames, times); });
}

void Session::BeginUnit() { BeginTransSendingAhead(); }

void Session::EndUnit() {
    try {
        CommitTrans();
        unitOutcomes_.push_back({true, QString()});
    } catch (const EDatabaseError& e) {
        // The rollback has a try of its own so that its failure cannot keep the unit's outcome
        // from being recorded.
        try {
            RollbackTrans();
        } catch (const EDatabaseError&) {
            // A session that has gone cannot roll back; the unit's failure is the one to tell.
        }
        unitOutcomes_.push_back({false, e.Message(), false, e.LockWaitTable(), e.SqlState(), side_});
    }
}

void Session::CancelUnit() { RollbackTrans(); }

std::vector<UnitOutcome> Session::SettleUnits() { return std::exchange(unitOutcomes_, {}); }

qint64 LockWaitMs(int commandTimeoutSeconds) {
    if (commandTimeoutSeconds <= 0) return 0;
    // A time-out of 20 s gives 10000 ms; from 60 s up the cap of 30000 holds. Widening before the
    // multiplication keeps a large time-out from overflowing int.
    return std::min<qint64>(30000, qint64(commandTimeoutSeconds) * 500);
}

void RegisterProvider(const QString& providerName, ProviderFactory factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories.insert(providerName.trimmed().toLower(), std::move(factory));
}

ProviderFactory FindProvider(const QString& providerName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.constFind(providerName.trimmed().toLower());
    if (it == r.factories.constEnd())
        throw EDatabaseError(QStringLiteral("Provider cannot be found. It may not be properly installed."));
    // The factory is copied while the lock is held, so the caller can run it unlocked even if the
    // entry is replaced meanwhile.
    return *it;
}

}  // namespace data
