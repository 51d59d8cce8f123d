// Connections to a real target database: opening, session settings, commands and
// transactions, and the driver's messages on failure.
#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "support/fixtures.h"

using namespace data;
using testsupport::QueryRows;

namespace {

QString FirstValue(TADOConnection& c, const QString& sql) {
    TADOQuery q(&c);
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testsupport::CreateTargetDatabase("conn");
        testsupport::ExecSql(db_, "create table t (id integer primary key, name varchar(20))");
        conn_.SetConnectionString(testsupport::TargetConnectionString(db_));
    }
    QString db_;
    TADOConnection conn_;
};

TEST_F(ConnectionTest, OpenSetsUpTheSessionAndCloseEndsIt) {
    EXPECT_FALSE(conn_.Connected());
    EXPECT_THROW(conn_.Execute("select 1"), EDatabaseError);
    conn_.Open();
    EXPECT_TRUE(conn_.Connected());
    EXPECT_EQ(conn_.CommandTimeout(), 300);
    EXPECT_EQ(FirstValue(conn_, "show standard_conforming_strings"), "on");
    EXPECT_EQ(FirstValue(conn_, "show statement_timeout"), "5min");
    // Doubled quotes inside a literal, backslashes as plain characters.
    EXPECT_EQ(FirstValue(conn_, "select 'it''s a\\b'"), "it's a\\b");
    EXPECT_EQ(conn_.Execute("insert into t values (1, 'a'), (2, 'b')"), 2);
    conn_.Close();
    EXPECT_FALSE(conn_.Connected());
    // A query opens its closed connection, as the platform's datasets did.
    EXPECT_EQ(FirstValue(conn_, "select count(*) from t"), "2");
    EXPECT_TRUE(conn_.Connected());
}

TEST_F(ConnectionTest, TransactionsCommitAndRollBack) {
    conn_.Open();
    conn_.BeginTrans();
    EXPECT_TRUE(conn_.InTransaction());
    conn_.Execute("insert into t values (1, 'gone')");
    conn_.RollbackTrans();
    EXPECT_FALSE(conn_.InTransaction());
    conn_.BeginTrans();
    conn_.Execute("insert into t values (2, 'kept')");
    conn_.CommitTrans();
    EXPECT_EQ(QueryRows(db_, "select id, name from t"), QList<QStringList>({{"2", "kept"}}));

    // Closing with an open transaction takes it back.
    conn_.BeginTrans();
    conn_.Execute("insert into t values (3, 'open')");
    conn_.Close();
    EXPECT_EQ(QueryRows(db_, "select count(*) from t"), QList<QStringList>({{"1"}}));
}

TEST_F(ConnectionTest, AFailedStatementSpoilsTheWholeTransaction) {
    conn_.Open();
    conn_.BeginTrans();
    conn_.Execute("insert into t values (1, 'first')");
    EXPECT_THROW(conn_.Execute("insert into t values (1, 'again')"), EDatabaseError);
    // The commit cannot write half of it.
    EXPECT_THROW(conn_.CommitTrans(), EDatabaseError);
    EXPECT_FALSE(conn_.InTransaction());
    EXPECT_EQ(QueryRows(db_, "select count(*) from t"), QList<QStringList>({{"0"}}));
    conn_.Execute("insert into t values (1, 'after')");  // the session is usable again
}

TEST_F(ConnectionTest, FailuresCarryTheServersMessage) {
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"select * from nowhere", "relation \"nowhere\" does not exist"},
        {"selec 1", "syntax error at or near \"selec\""},
        {"insert into t values (1, 'a'), (1, 'b')", "duplicate key value violates unique constraint \"t_pkey\""},
        {"insert into t values (9, 'far too long for twenty')", "value too long for type character varying(20)"},
        // Several statements in one text: whichever fails is reported, the last one included.
        {"insert into t values (5, 'a'); insert into t values (5, 'b')", "duplicate key value violates unique"},
        {"insert into t values (6, 'a'); select * from nowhere", "relation \"nowhere\" does not exist"},
        {"select * from nowhere; insert into t values (7, 'a')", "relation \"nowhere\" does not exist"},
        {"insert into t values (8, 'a'); insert into t values (8, 'b'); insert into t values (9, 'c')",
         "duplicate key value violates unique"},
    };
    conn_.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { conn_.Execute(c.sql); }, QString::fromUtf8(c.message)));
    }
    // A text of several statements is all or nothing: none of the failed texts left a row.
    EXPECT_EQ(QueryRows(db_, "select count(*) from t"), QList<QStringList>({{"0"}}));
    conn_.Execute("insert into t values (1, 'a'); insert into t values (2, 'b')");
    EXPECT_EQ(QueryRows(db_, "select count(*) from t"), QList<QStringList>({{"2"}}));
}

// The fixtures load through the same sessions: a broken statement in the middle of a
// fixture text must stop the test, not leave it running on a half-built database.
TEST_F(ConnectionTest, FixtureTextsFailOnAnyStatement) {
    EXPECT_TRUE(testsupport::RaisesDatabaseError(
        [&] { testsupport::ExecSql(db_, "insert into t values (1, 'a'); insert into nowhere values (1)"); },
        "relation \"nowhere\" does not exist"));
    EXPECT_EQ(QueryRows(db_, "select count(*) from t"), QList<QStringList>({{"0"}}));
}

TEST_F(ConnectionTest, AConnectionThatCannotOpenStaysClosed) {
    TADOConnection c;
    c.SetConnectionString(testsupport::TargetConnectionString("no_such_db"));
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { c.Open(); }, "database \"no_such_db\" does not exist"));
    EXPECT_FALSE(c.Connected());
}

TEST_F(ConnectionTest, EachConnectionHasItsOwnSession) {
    TADOConnection other;
    other.SetConnectionString(testsupport::TargetConnectionString(db_));
    conn_.Open();
    other.Open();
    conn_.Execute("create temp table mine (x integer)");
    EXPECT_THROW(other.Execute("select * from mine"), EDatabaseError);
    other.Close();
    EXPECT_EQ(conn_.Execute("insert into mine values (1)"), 1);
}

}  // namespace
