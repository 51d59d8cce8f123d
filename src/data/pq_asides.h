#pragma once
// The libpq session's sessions aside: other sessions of the same database on which streams
// of procedure calls are made, each batch on threads of its own, so that the session goes on
// meanwhile and the streams need not wait for one another.
#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "data/errors.h"
#include "data/provider.h"

namespace data::pq {

class PqSession;

// What a session aside logs in with: the session's own.
struct PqLogin {
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 0;
};

class PqAsides {
public:
    explicit PqAsides(PqLogin login);
    ~PqAsides();
    PqAsides(const PqAsides&) = delete;
    PqAsides& operator=(const PqAsides&) = delete;

    std::future<Session::ProcedureOutputs> Call(const QString& name, const std::vector<Variant>& inputs,
                                                const QStringList& outputNames, int times, int sessions,
                                                TSide side);
    // The time-out of the sessions aside, from their next batch on.
    void SetCommandTimeout(int seconds);

private:
    // A stream's sessions, shared with the threads that make its batches.
    struct Aside {
        std::mutex mutex;   // held by the batch being made
        std::vector<std::unique_ptr<PqSession>> sessions;   // one per share of a batch
        std::atomic<int> waiting{0};   // batches asked and not yet made
        quint64 lastCalled = 0;        // when batches were last asked of it (this thread only)
    };
    // A share of a batch smaller than this is not worth a session of its own.
    static constexpr int kMinCallsPerShare = 8;
    static constexpr size_t kMaxAsides = 4;
    static constexpr size_t kMaxSpareSessions = 8;

    std::shared_ptr<Aside> For(const QString& name, const std::vector<Variant>& inputs, int shares);
    void Close();

    const PqLogin login_;
    std::optional<int> commandTimeout_;
    // Per stream of calls (procedure and inputs: a key name's): the calls of one stream go
    // one batch after another, in the order asked; streams go side by side.
    std::map<QString, std::shared_ptr<Aside>> asides_;
    quint64 calls_ = 0;   // batches asked, to tell which stream was called last
    // Sessions of streams let go, open for the next new stream; never in use.
    std::vector<std::unique_ptr<PqSession>> spareSessions_;
};

}  // namespace data::pq
