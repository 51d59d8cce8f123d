// A session on a thread of its own: made, used and closed there, reading ahead while the
// caller goes on, and keeping the order of what it is asked.
#include <gtest/gtest.h>

#include <QStringList>
#include <future>
#include <mutex>
#include <thread>

#include "data/errors.h"
#include "data/session_thread.h"

using namespace data;

namespace {

// What the fake session saw, shared with the test.
struct Seen {
    std::mutex mutex;
    QStringList calls;
    std::vector<std::thread::id> threads;
    std::promise<void> release;   // the statement "wait" blocks until this is set
    std::shared_future<void> released = release.get_future().share();

    void Note(const QString& call) {
        std::lock_guard lock(mutex);
        calls << call;
        threads.push_back(std::this_thread::get_id());
    }
};

class FakeSession : public Session {
public:
    explicit FakeSession(Seen& seen) : seen_(seen) { seen_.Note("open"); }
    ~FakeSession() override { seen_.Note("close"); }
    void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) override {
        if (sql == "wait") seen_.released.wait_for(std::chrono::seconds(5));
        seen_.Note("query " + sql);
        if (sql == "bad") throw EDatabaseError("no such table: bad");
        FieldDef d;
        d.name = "n";
        d.type = TFieldType::ftInteger;
        defs = {d};
        rows = {Record{{Variant(int(sql.size()))}}};
    }
    int Execute(const QString& sql) override {
        seen_.Note("execute " + sql);
        return 0;
    }
    int ExecuteParams(const QString& sql, const std::vector<Variant>&) override { return Execute(sql); }
    std::vector<Variant> CallProcedure(const QString&, const std::vector<Variant>&, const QStringList&) override {
        return {};
    }
    void BeginTrans() override {}
    void CommitTrans() override {}
    void RollbackTrans() override {}
    QStringList PrimaryKey(const QString&) override { return {}; }
    QString QuoteIdentifier(const QString& name) const override { return name; }
    void SetCommandTimeout(int) override {}

private:
    Seen& seen_;
};

TEST(SessionThread, IsMadeUsedAndClosedOnAThreadOfItsOwn) {
    Seen seen;
    {
        auto session = OpenOnOwnThread([&] { return std::make_unique<FakeSession>(seen); });
        std::vector<FieldDef> defs;
        std::vector<Record> rows;
        session->Query("abc", defs, rows);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].values.at(0).AsInteger(), 3);
        session->Execute("x");
    }
    EXPECT_EQ(seen.calls, (QStringList{"open", "query abc", "execute x", "close"}));
    for (std::thread::id id : seen.threads) {
        EXPECT_EQ(id, seen.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(SessionThread, ReadsAheadWhileTheCallerGoesOnAndKeepsTheOrder) {
    Seen seen;
    auto session = OpenOnOwnThread([&] { return std::make_unique<FakeSession>(seen); });
    std::future<QueryResult> ahead = session->QueryAhead("wait");
    // The caller is not held up by the statement read ahead.
    EXPECT_EQ(ahead.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    std::future<QueryResult> failing = session->QueryAhead("bad");
    seen.release.set_value();
    session->Execute("after");
    EXPECT_EQ(ahead.get().rows.at(0).values.at(0).AsInteger(), 4);
    try {
        failing.get();
        ADD_FAILURE() << "the failure was lost";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "no such table: bad");
    }
    EXPECT_EQ(seen.calls, (QStringList{"open", "query wait", "query bad", "execute after"}));
}

TEST(SessionThread, AFailureToOpenReachesTheCaller) {
    try {
        OpenOnOwnThread([]() -> std::unique_ptr<Session> { throw EDatabaseError("could not connect"); });
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "could not connect");
    }
}

// A session that cannot work beside the caller does the work at once: the handle still
// gives the result, or raises the failure when waited for.
TEST(SessionThread, ASessionWithoutAThreadReadsAndCallsAtOnce) {
    Seen seen;
    FakeSession session(seen);
    std::future<QueryResult> ahead = session.QueryAhead("abcd");
    EXPECT_EQ(ahead.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(ahead.get().rows.at(0).values.at(0).AsInteger(), 4);
    std::future<QueryResult> failing = session.QueryAhead("bad");
    EXPECT_THROW(failing.get(), EDatabaseError);
    EXPECT_EQ(session.CallProcedureTimesAside("p", {}, {"k"}, 3).get().size(), 3u);
}

}  // namespace
