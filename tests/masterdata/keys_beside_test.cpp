// Keys drawn ahead on several target sessions at once: the records take the keys one call
// after another would give them while nothing else draws, keys that still ascend in source
// order when something does, and nothing lost or written twice when one session fails.
#include <stop_token>
#include <thread>

#include "data/pq_session.h"
#include "masterdata_env.h"
#include "support/pg_cluster.h"

namespace mdtest {
namespace {

class KeysBesideTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Target(QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');"));
        Source(QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店');"
                              "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid)"
                              " SELECT i, 'T' || lpad(i::text, 3, '0'), '单位' || i, 1, 1, i FROM generate_series(1, 60) i;"));
        // The type imports install the source functions the trader statement calls.
        import::masterdata::ImportTraderTypes(base);
        import::masterdata::ImportAreas(base);
        TakeLog();
        // Chunks of twenty: the first drawn on the target connection, the next ones beside it,
        // each shared out between two sessions.
        base.keysAhead = 20;
    }

    // The traders' keys in source order.
    QList<int> TraderKeys() {
        QList<int> keys;
        for (const QStringList& row : TargetRows(QStringLiteral("select traderid from l_trader order by code")))
            keys << row.at(0).toInt();
        return keys;
    }
};

TEST_F(KeysBesideTest, ChunksDrawnOnSeveralSessionsGiveTheSerialKeys) {
    Target(QStringLiteral("create table key_callers (pid integer);"
                          "alter function ag_getnewkey(varchar) rename to ag_getnewkey_counted;"
                          "create function ag_getnewkey(_tablename varchar, out _newkey integer) language plpgsql as $$"
                          " begin insert into key_callers values (pg_backend_pid());"
                          " _newkey := ag_getnewkey_counted(_tablename); end $$"));
    import::masterdata::ImportTraders(base);
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("成功导入60记录!"));
    QList<int> serial;
    for (int key = 1; key <= 60; ++key) serial << key;
    EXPECT_EQ(TraderKeys(), serial);
    // The target connection and at least two sessions beside it drew them.
    EXPECT_GE(TargetRows(QStringLiteral("select count(distinct pid) from key_callers")).at(0).at(0).toInt(), 3);
}

TEST_F(KeysBesideTest, KeysAscendInSourceOrderWhileAnotherProgramDraws) {
    const auto& cluster = testsupport::PgCluster::Instance();
    std::unique_ptr<data::Session> other =
        data::OpenPqSession(cluster.Host(), cluster.Port(), targetDb, cluster.User(), QString());
    QList<int> othersKeys;
    std::jthread drawer([&](std::stop_token stop) {
        while (!stop.stop_requested())
            othersKeys << other->CallProcedure(QStringLiteral("ag_getnewkey"), {data::Variant(QStringLiteral("L_TRADER"))},
                                               {QStringLiteral("_newkey")})
                              .at(0)
                              .AsInteger();
    });
    import::masterdata::ImportTraders(base);
    drawer.request_stop();
    drawer.join();
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("成功导入60记录!"));
    const QList<int> keys = TraderKeys();
    ASSERT_EQ(keys.size(), 60);
    for (int i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]) << "trader " << i;
    for (int key : keys) EXPECT_FALSE(othersKeys.contains(key)) << key;
}

// One share of a chunk fails in the middle: what the chunk drew is used up, and the traders
// draw their own keys; every trader is written once.
TEST_F(KeysBesideTest, ASessionFailingMidChunkLosesNothing) {
    Target(QStringLiteral("create sequence trader_calls;"
                          "alter function ag_getnewkey(varchar) rename to ag_getnewkey_failing;"
                          "create function ag_getnewkey(_tablename varchar, out _newkey integer) language plpgsql as $$"
                          " begin if upper(_tablename) = 'L_TRADER' and nextval('trader_calls') = 30 then"
                          "  raise exception 'key register busy'; end if;"
                          " _newkey := ag_getnewkey_failing(_tablename); end $$"));
    import::masterdata::ImportTraders(base);
    const QStringList lines = TakeLog();
    EXPECT_EQ(lines.value(1), QStringLiteral("成功导入60记录!")) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*), count(distinct code), count(distinct traderid) from l_trader")),
              Rows({{"60", "60", "60"}}));
    const QList<int> keys = TraderKeys();
    for (int i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]) << "trader " << i;
    // The keys the other share drew before and after the failure are used up.
    EXPECT_GT(keys.last(), 60);
}

}  // namespace
}  // namespace mdtest
