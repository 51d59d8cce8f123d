// Keys drawn ahead through the target's key procedure: a chunk is what single calls give,
// handed out in ascending order; a failing draw leaves the current record to a single call;
// the sessions that draw chunks live and die with the target connection.
#include <gtest/gtest.h>

#include <QThread>
#include <functional>
#include <numeric>

#include "data/errors.h"
#include "services_fixture.h"
#include "shell/services/keys_ahead.h"

namespace {

class KeysAheadTest : public servicestest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Keys of this table start after its largest one.
        Target("create table zz_keyed (id integer primary key); insert into zz_keyed values (4), (10)");
    }

    static std::vector<int> Range(int first, int count) {
        std::vector<int> keys(size_t(count), 0);
        std::iota(keys.begin(), keys.end(), first);
        return keys;
    }

    // The target's sessions other than the test's own, by process id.
    QStringList OtherSessions() {
        QStringList pids;
        for (const QStringList& row :
             testsupport::QueryRows(targetDb, "select pid::text from pg_stat_activity where datname = current_database()"
                                              " and backend_type = 'client backend' and pid <> pg_backend_pid()"))
            pids << row.at(0);
        return pids;
    }

    QString MainSession() {
        std::vector<data::FieldDef> defs;
        std::vector<data::Record> rows;
        base.adoPG.GetSession().Query("select pg_backend_pid()::text", defs, rows);
        return rows.at(0).values.at(0).AsString();
    }

    // A session ends a moment after it was told to: waits for the server to show it gone.
    static bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            QThread::msleep(50);
        }
        return done();
    }

    QString Register(const QString& keyName) {
        const QList<QStringList> rows =
            testsupport::QueryRows(targetDb, "select maxkey::text from as_tablekeys where tablename = '" + keyName + "'");
        return rows.isEmpty() ? QString("<none>") : rows.at(0).at(0);
    }
};

TEST_F(KeysAheadTest, AChunkIsTheKeysOfSingleCallsInAscendingOrder) {
    // Sizes that do not split evenly over the drawing sessions, and one smaller than them.
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 2), Range(11, 2));
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 9), Range(13, 9));
    EXPECT_EQ(base.GetNewKeys("ZZ_KEYED", 100), Range(22, 100));
    EXPECT_EQ(base.GetNewKey("ZZ_KEYED"), 122);
    EXPECT_EQ(shell::KeysAhead(base, "AC_MOVE", 5), Range(1, 5));   // a key name that is no table
    EXPECT_EQ(Register("ZZ_KEYED"), "122");
    EXPECT_GT(OtherSessions().size(), 1) << "the chunks were drawn on the target connection alone";

    // Inside a transaction the calls are part of it: rolled back, they have drawn nothing.
    base.adoPG.BeginTrans();
    EXPECT_EQ(base.GetNewKeys("ZZ_KEYED", 3), Range(123, 3));
    base.adoPG.RollbackTrans();
    EXPECT_EQ(Register("ZZ_KEYED"), "122");
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 3), Range(123, 3));
}

// One call of the chunk fails (the register refuses its second change): the calls that
// went through have used their keys up, and the current record takes the lowest of them.
TEST_F(KeysAheadTest, AFailedCallLeavesTheCurrentRecordToASingleCall) {
    Target("create sequence zz_changes;"
           "create function zz_refuse_second() returns trigger as $$ begin"
           "  if nextval('zz_changes') = 2 then raise exception 'register refused'; end if;"
           "  return new; end $$ language plpgsql;"
           "create trigger zz_refuse before insert or update on as_tablekeys"
           "  for each row execute function zz_refuse_second()");
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 5), std::vector<int>{11});
    EXPECT_EQ(Register("ZZ_KEYED"), "14");
    // When every call fails the current record draws its own, and raises its failure.
    EXPECT_TRUE(testsupport::RaisesDatabaseError(
        [&] { shell::KeysAhead(base, QString(61, QChar('K')), 4); }, "value too long"));
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 3), Range(15, 3));
}

// The drawing sessions are killed: the chunk fails, the current record draws its own key on
// the target connection, and the next chunk is drawn on sessions opened afresh.
TEST_F(KeysAheadTest, ADrawingSessionLostLeavesTheCurrentRecordToASingleCall) {
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 4), Range(11, 4));
    const QString main = MainSession();
    QStringList drawing = OtherSessions();
    drawing.removeAll(main);
    ASSERT_FALSE(drawing.isEmpty());
    for (const QString& pid : drawing) Target("select pg_terminate_backend(" + pid + ")");
    ASSERT_TRUE(Eventually([&] { return OtherSessions() == QStringList{main}; }));

    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 4), std::vector<int>{15});
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 4), Range(16, 4));
    EXPECT_GT(OtherSessions().size(), 1);
}

// Sessions that cannot be opened leave the draw to the target connection.
TEST_F(KeysAheadTest, DrawingSessionsThatCannotOpenLeaveTheDrawToTheTargetConnection) {
    const QString main = MainSession();
    const auto allow = [&](bool on) {
        testsupport::ExecSql("postgres", "alter database " + targetDb + " allow_connections " + (on ? "true" : "false"));
    };
    allow(false);
    std::vector<int> keys;
    EXPECT_NO_THROW(keys = shell::KeysAhead(base, "ZZ_KEYED", 6));
    allow(true);
    EXPECT_EQ(keys, Range(11, 6));
    EXPECT_EQ(OtherSessions(), QStringList{main});
}

TEST_F(KeysAheadTest, DrawingSessionsEndWithTheTargetConnection) {
    EXPECT_EQ(shell::KeysAhead(base, "ZZ_KEYED", 8), Range(11, 8));
    EXPECT_GT(OtherSessions().size(), 1);
    base.adoPG.Close();
    EXPECT_TRUE(Eventually([&] { return OtherSessions().isEmpty(); })) << OtherSessions().join(",").toStdString();
}

}  // namespace
