// Sessions aside: procedure calls on other sessions of the same database, each batch on
// threads of its own, for streams of calls that need not wait for the session or for one
// another.
#include "data/pq_asides.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

#include "data/pq_session_impl.h"

namespace data::pq {

PqAsides::PqAsides(PqLogin login) : login_(std::move(login)) {}

// The sessions aside end with the session they stand beside.
PqAsides::~PqAsides() = default;

// The calls go to another session of the same database, made on a thread of its own and
// kept for the next batch of the same procedure and inputs, so that this one goes on
// sending units meanwhile and calls with other inputs (another key name) need not wait
// for these. Being another session, each batch commits by itself and belongs to nothing
// sent here. A batch shared out among several sessions runs on as many threads, each
// share pipelined on its session; the batch fails when a share fails, after every share
// has ended, so that the next batch of the stream never overlaps it.
std::future<Session::ProcedureOutputs> PqAsides::Call(const QString& name, const std::vector<Variant>& inputs,
                                                      const QStringList& outputNames, int times, int sessions,
                                                      TSide side) {
    const int shares = std::clamp(times / kMinCallsPerShare, 1, std::max(sessions, 1));
    const std::shared_ptr<Aside> aside = For(name, inputs, shares);
    ++aside->waiting;
    const PqLogin login = login_;
    const std::optional<int> timeout = commandTimeout_;
    struct Done {
        Aside& aside;
        ~Done() { --aside.waiting; }
    };
    try {
        return std::async(std::launch::async, [aside, login, timeout, side, name, inputs,
                                               outputNames, times, shares]() {
            std::lock_guard lock(aside->mutex);
            const Done done{*aside};
            if (aside->sessions.size() < size_t(shares)) aside->sessions.resize(size_t(shares));
            const auto share = [&](int index, int calls) {
                std::unique_ptr<PqSession>& session = aside->sessions[size_t(index)];
                if (!session) {
                    session = std::make_unique<PqSession>(login);
                    if (timeout) session->SetCommandTimeout(*timeout);
                    session->SetSide(side);
                }
                try {
                    return session->CallTimes(name, inputs, outputNames, calls, true);
                } catch (...) {
                    // Its calls are lost with it; the next batch opens another.
                    if (!session->Answers()) session.reset();
                    throw;
                }
            };
            const auto calls = [&](int index) { return times / shares + (index < times % shares ? 1 : 0); };
            std::vector<std::future<Session::ProcedureOutputs>> others;
            std::vector<int> inline_;   // shares no thread could be had for
            for (int index = 1; index < shares; ++index) {
                try {
                    others.push_back(std::async(std::launch::async, share, index, calls(index)));
                } catch (const std::system_error&) {
                    inline_.push_back(index);
                }
            }
            Session::ProcedureOutputs out;
            std::exception_ptr failure;
            const auto take = [&](const std::function<Session::ProcedureOutputs()>& made) {
                try {
                    Session::ProcedureOutputs part = made();
                    std::move(part.begin(), part.end(), std::back_inserter(out));
                } catch (...) {
                    if (!failure) failure = std::current_exception();
                }
            };
            take([&] { return share(0, calls(0)); });
            for (int index : inline_) take([&] { return share(index, calls(index)); });
            for (std::future<Session::ProcedureOutputs>& other : others) take([&] { return other.get(); });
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
std::shared_ptr<PqAsides::Aside> PqAsides::For(const QString& name, const std::vector<Variant>& inputs,
                                                       int shares) {
    QString stream = name;
    for (const Variant& input : inputs) stream += QLatin1Char('\n') + input.AsString();
    const quint64 now = ++calls_;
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
                if (session && session->Answers()) spareSessions_.push_back(std::move(session));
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
void PqAsides::Close() {
    for (auto& [stream, aside] : asides_) {
        std::lock_guard lock(aside->mutex);
        aside->sessions.clear();
    }
    spareSessions_.clear();
}

void PqAsides::SetCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    Close();
}

}  // namespace data::pq
