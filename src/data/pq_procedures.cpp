// Procedure calls: on this session, sent together, and on sessions aside, each on a thread
// of its own, for streams of calls that need not wait for this session or for one another.
#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

#include "data/errors.h"
#include "data/pq_session_impl.h"
#include "data/pq_values.h"

namespace data::pq {

std::vector<Variant> PqSession::CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                              const QStringList& outputNames) {
    return CallProcedureTimes(name, inputs, outputNames, 1).at(0);
}

std::vector<std::vector<Variant>> PqSession::CallProcedureTimes(const QString& name,
                                                                const std::vector<Variant>& inputs,
                                                                const QStringList& outputNames, int times) {
    return CallTimes(name, inputs, outputNames, times, false);
}

// The calls sent together; with eachAlone each is followed by a sync, so that outside a
// transaction each commits by itself (and a failing one leaves the others to run) where
// otherwise they would form one implicit transaction holding whatever the first locked.
std::vector<std::vector<Variant>> PqSession::CallTimes(const QString& name, const std::vector<Variant>& inputs,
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
std::future<Session::ProcedureOutputs> PqSession::CallProcedureTimesAside(const QString& name,
                                                                         const std::vector<Variant>& inputs,
                                                                         const QStringList& outputNames,
                                                                         int times, int sessions) {
    const int shares = std::clamp(times / kMinCallsPerShare, 1, std::max(sessions, 1));
    const std::shared_ptr<Aside> aside = AsideFor(name, inputs, shares);
    ++aside->waiting;
    const QStringList login{host_, database_, user_, password_};
    const int port = port_;
    const int connectTimeout = connectTimeout_;
    const std::optional<int> timeout = commandTimeout_;
    const TSide side = side_;
    struct Done {
        Aside& aside;
        ~Done() { --aside.waiting; }
    };
    try {
        return std::async(std::launch::async, [aside, login, port, connectTimeout, timeout, side, name, inputs,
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
                    session->SetSide(side);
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

// A stream's sessions stay its own while it is kept. Only kMaxAsides streams are kept: a
// new one beyond them takes the place of the one called longest ago that has no batch
// under way. The sessions of a stream let go are kept open for the next new streams (up
// to kMaxSpareSessions), so that a run that draws under one key name after another does
// not start a server backend per name, pay for its cold start and end it again.
std::shared_ptr<PqSession::Aside> PqSession::AsideFor(const QString& name, const std::vector<Variant>& inputs,
                                                       int shares) {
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

// Every session aside is closed; a stream opens others at its next batch.
void PqSession::CloseAsideSessions() {
    for (auto& [stream, aside] : asides_) {
        std::lock_guard lock(aside->mutex);
        aside->sessions.clear();
    }
    spareSessions_.clear();
}

}  // namespace data::pq
