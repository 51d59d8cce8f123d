// The pipeline: statements sent without waiting, each answer read in the order sent, and the
// texts run again prepared once on the server.
#include <QByteArray>
#include <cstring>
#include <utility>

#include "data/errors.h"
#include "data/pq_failures.h"
#include "data/pq_pipeline.h"
#include "data/pq_values.h"

namespace data::pq {

void PqPipeline::Enter() {
    if (PQpipelineStatus(link_.Conn()) != PQ_PIPELINE_OFF) return;
    if (!PQenterPipelineMode(link_.Conn())) link_.RaiseFailure();
}

void PqPipeline::EnqueueCommand(const QString& sql, Pending::Kind kind) {
    Enter();
    if (!PQsendQueryParams(link_.Conn(), SqlText(sql).constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        link_.RaiseFailure();
    pending_.push_back({kind, QByteArray(), false, false, sql});
}

// Queues one execution: a text run a second time is prepared once and executed by name
// from then on; one run once goes as an unnamed statement.
void PqPipeline::Enqueue(const QString& sql, const std::vector<Variant>& params, bool keep) {
    Enter();
    SendExecution(sql, NameFor(sql, false), Params(params), keep, false);
}

// The prepared name a text runs under (its Parse queued when it is new), or empty.
QByteArray PqPipeline::NameFor(const QString& sql, bool unit) {
    const auto named = prepared_.constFind(sql);
    if (named != prepared_.constEnd()) return *named;
    if (seen_.contains(sql) && prepared_.size() < kMaxPrepared) {
        const QByteArray name = "mig_" + QByteArray::number(++statementCounter_);
        if (!PQsendPrepare(link_.Conn(), name.constData(), SqlText(NumberedPlaceholders(sql)).constData(), 0, nullptr))
            link_.RaiseFailure();
        pending_.push_back({Pending::Kind::Prepare, name, false, unit, sql});
        prepared_.insert(sql, name);
        return name;
    }
    if (seen_.size() > kMaxSeen) seen_.clear();
    seen_.insert(sql);
    return QByteArray();
}

void PqPipeline::SendExecution(const QString& sql, const QByteArray& name, const Params& p, bool keep,
                              bool unit) {
    PGconn* conn = link_.Conn();
    const int sent = !name.isEmpty()
                         ? PQsendQueryPrepared(conn, name.constData(), p.Count(), p.Values(), nullptr, nullptr, 0)
                         : PQsendQueryParams(conn, SqlText(NumberedPlaceholders(sql)).constData(), p.Count(), nullptr,
                                             p.Values(), nullptr, nullptr, 0);
    if (!sent) link_.RaiseFailure();
    pending_.push_back({Pending::Kind::Command, name, keep, unit, sql});
}

// Sends the pipeline's sync and reads every answer; returns the last kept result.
Result PqPipeline::Drain() {
    std::vector<Result> kept;
    DrainInto(kept);
    return kept.empty() ? Result() : std::move(kept.back());
}

void PqPipeline::DrainInto(std::vector<Result>& kept) {
    if (PQpipelineStatus(link_.Conn()) == PQ_PIPELINE_OFF) return;
    // A session the server has closed cannot leave the pipeline; with nothing sent there
    // is nothing to answer, and the failure that closed it has been raised already.
    if (pending_.empty() && link_.Bad()) return;
    TFailure first;
    bool firstAnswered = false;
    const auto fail = [&](const TFailure& failure, bool answered) {
        if (!first.message.isEmpty()) return;
        first = failure;
        firstAnswered = answered;
    };
    // Units end with their own sync; anything sent after the last one needs one.
    if (pending_.empty() ||
        (pending_.back().kind != Pending::Kind::Sync && pending_.back().kind != Pending::Kind::EmptyUnit)) {
        if (PQpipelineSync(link_.Conn()))
            pending_.push_back({Pending::Kind::Sync, QByteArray(), false, false, QString()});
        else
            fail({Utf8(PQerrorMessage(link_.Conn()))}, false);
    }
    bool own = false;   // the caller's statements among them, not only units
    while (!pending_.empty()) {
        own = own || !pending_.front().unit;
        ReadFront(&kept, fail);
    }
    if (link_.Bad()) {
        // A unit's failure is its outcome: the session's loss is the caller's only when it
        // waited for statements of its own.
        if (own) fail({Utf8(PQerrorMessage(link_.Conn()))}, false);
    } else if (!PQexitPipelineMode(link_.Conn())) {
        fail({Utf8(PQerrorMessage(link_.Conn()))}, false);
    }
    if (!first.message.isEmpty()) {
        kept.clear();
        if (link_.Bad())
            throw EConnectionLost(first.message, firstAnswered, link_.Side(), first.sqlState);
        throw EDatabaseError(first, link_.Side());
    }
}

// Reads the answers to the oldest entry sent. A failure of a unit's statement is the
// unit's (its first one is its outcome); any other goes to fail. kept takes the results
// the callers asked for. Answers that came before the connection went are still read:
// a unit the server committed is committed, whatever happened to the session after it.
void PqPipeline::ReadFront(std::vector<Result>* kept, const std::function<void(const TFailure&, bool)>& fail) {
    const Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (p.kind == Pending::Kind::EmptyUnit) {
        units_.EmptyReached();
        return;
    }
    // answered: the server itself answered the failure (it carries an SQLSTATE).
    const auto failed = [&](const TFailure& failure, bool answered) {
        if (link_.Bad()) link_.Lost(failure.message);
        if (p.discard) return;
        if (!p.unit)
            fail(failure, answered);
        else
            units_.Failed(failure, answered);
    };
    const auto gone = [&] { failed({Utf8(PQerrorMessage(link_.Conn()))}, false); };
    const auto serverFailure = [&](const PGresult* r, const TFailure& failure) {
        if (PqLink::EndsSession(r)) {
            link_.Lost(failure.message);
            link_.EndedByServer();
        }
        failed(failure, AnsweredByServer(r));
    };
    if (p.kind == Pending::Kind::Sync) {
        // The sync's own answer; a commit at the sync that fails is answered before it.
        bool synced = false;
        for (int nulls = 0; nulls < 2;) {
            units_.AwaitAnswer();
            Result r(PQgetResult(link_.Conn()));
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
            serverFailure(r.get(), FailureOf(r.get(), link_.Conn()));
            // A failure libpq made when the connection went: nothing more comes.
            if (!AnsweredByServer(r.get()) && link_.Bad()) break;
        }
        if (!synced && link_.Bad()) gone();
    } else {
        // One statement's results, closed by a null result.
        bool answered = false;
        while (PGresult* raw = (units_.AwaitAnswer(), PQgetResult(link_.Conn()))) {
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
                TFailure failure = FailureOf(r.get(), link_.Conn(), sent);
                if (p.kind == Pending::Kind::Prepare) {
                    prepared_.remove(prepared_.key(p.statementName));
                    failedPrepares_.insert(p.statementName, failure);
                } else if (!p.statementName.isEmpty() && failedPrepares_.contains(p.statementName)) {
                    // Run by a name whose making failed: the reason is why it was not made.
                    failure = failedPrepares_.value(p.statementName);
                }
                serverFailure(r.get(), failure);
                // A failure libpq made when the connection went: nothing more comes.
                if (!AnsweredByServer(r.get()) && link_.Bad()) break;
                continue;
            }
            answered = true;
            // COMMIT of a transaction the server has already aborted answers ROLLBACK.
            if (p.kind == Pending::Kind::Commit && std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
                failed({QStringLiteral("Could not commit transaction")}, true);
            if (p.keep && kept) kept->push_back(std::move(r));
        }
        // A unit's statement answered in full is told of by the unit's sync.
        if (link_.Bad() && (!p.unit || !answered)) gone();
    }
    if (p.kind == Pending::Kind::Sync && p.unit && !p.discard) units_.Synced();
}

void PqPipeline::Sync(bool unit) {
    if (!PQpipelineSync(link_.Conn())) link_.RaiseFailure();
    pending_.push_back({Pending::Kind::Sync, QByteArray(), false, unit, QString()});
}

// Its outcome comes after those of the units still waiting for their answers.
void PqPipeline::EnqueueEmptyUnit() {
    if (pending_.empty())
        units_.EmptyReached();
    else
        pending_.push_back({Pending::Kind::EmptyUnit, QByteArray(), false, true, QString()});
}

// What was sent from `from` on would be committed at the next unit's sync, with that unit. A
// statement that fails (so the server skips the rest and rolls back what ran) and a sync of
// its own end it, and its answers are read as nothing.
void PqPipeline::GiveUpFrom(size_t from) {
    if (pending_.size() == from) return;
    for (size_t i = from; i < pending_.size(); ++i) pending_[i].discard = true;
    static const char* const kGiveUp = "DO $$BEGIN RAISE EXCEPTION 'unit given up'; END$$";
    if (!PQsendQueryParams(link_.Conn(), kGiveUp, 0, nullptr, nullptr, nullptr, nullptr, 0)) link_.RaiseFailure();
    pending_.push_back({Pending::Kind::Command, QByteArray(), false, true, QString(), true});
    if (!PQpipelineSync(link_.Conn())) link_.RaiseFailure();
    pending_.push_back({Pending::Kind::Sync, QByteArray(), false, true, QString(), true});
}

bool PqPipeline::Forget() {
    seen_.clear();
    if (prepared_.isEmpty()) return false;
    prepared_.clear();
    return true;
}

}  // namespace data::pq
