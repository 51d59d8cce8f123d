// The target session on libpq: it reads and writes as the Qt driver's session does, and the
// row changes it sends ahead inside a transaction are all-or-nothing with the transaction.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

#include "data/errors.h"
#include "data/pq_session.h"
#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/qpsql_session.h"

using namespace data;
using testsupport::ExecSql;
using testsupport::QueryRows;

namespace {

class PqSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testsupport::CreateTargetDatabase("pqsession");
        ExecSql(db_,
                "create table kinds (id integer primary key, code varchar(20), note text, fixed char(4), nm name,"
                " small smallint, big bigint, qty numeric(18,6), ratio real, price double precision, flag boolean,"
                " made date, stamp timestamp, zoned timestamptz);"
                "insert into kinds values"
                " (1, '甲''1', 'x?y', 'ab', 'nm', 7, 5000000000, 12.5, 0.25, 0.1, true, '2024-03-01',"
                "  '2024-06-10 00:00:00', '2024-06-10 08:30:00+08'),"
                " (2, '', null, null, null, -3, null, 2.675, null, 1e20, false, null, '2024-06-10 13:45:01.25', null),"
                " (3, null, null, null, null, null, null, null, null, null, null, null, null, null);"
                "create table lines (id integer primary key, code varchar(20) not null);");
    }

    std::unique_ptr<Session> Qt() { return OpenPg(false); }
    std::unique_ptr<Session> Pq() { return OpenPg(true); }
    std::unique_ptr<Session> OpenPg(bool pq) {
        const auto& c = testsupport::PgCluster::Instance();
        return pq ? OpenPqSession(c.Host(), c.Port(), db_, c.User(), QString())
                  : testsupport::OpenQpsqlSession(c.Host(), c.Port(), db_, c.User(), QString());
    }

    QList<QStringList> Lines() { return QueryRows(db_, "select id::text, code from lines order by id"); }

    QString db_;
};

TEST_F(PqSessionTest, ReadsEveryColumnAsTheQtSessionDoes) {
    const QString sql = "select k.*, k.code as alias_code, upper(k.code) as upper_code, 1.5 as lit from kinds k"
                        " order by k.id";
    std::vector<FieldDef> qtDefs, pqDefs;
    std::vector<Record> qtRows, pqRows;
    Qt()->Query(sql, qtDefs, qtRows);
    Pq()->Query(sql, pqDefs, pqRows);
    ASSERT_EQ(pqDefs.size(), qtDefs.size());
    for (size_t i = 0; i < qtDefs.size(); ++i) {
        SCOPED_TRACE(qtDefs[i].name.toStdString());
        EXPECT_EQ(pqDefs[i].name, qtDefs[i].name);
        EXPECT_EQ(int(pqDefs[i].type), int(qtDefs[i].type));
        EXPECT_EQ(pqDefs[i].size, qtDefs[i].size);
        EXPECT_EQ(pqDefs[i].precision, qtDefs[i].precision);
        EXPECT_EQ(pqDefs[i].baseTable, qtDefs[i].baseTable);
        EXPECT_EQ(pqDefs[i].baseColumn, qtDefs[i].baseColumn);
    }
    ASSERT_EQ(pqRows.size(), qtRows.size());
    for (size_t r = 0; r < qtRows.size(); ++r) {
        for (size_t c = 0; c < qtDefs.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(r).arg(qtDefs[c].name).toStdString());
            const Variant& want = qtRows[r].values[c];
            const Variant& got = pqRows[r].values[c];
            EXPECT_EQ(int(got.type()), int(want.type()));
            EXPECT_EQ(got.IsNull() ? QString("<null>") : got.AsString(), want.IsNull() ? QString("<null>") : want.AsString());
        }
    }
}

// Both sessions keep what they learnt of a table's shape across reads, row changes and
// savepoints (a record sets one per child row), and forget it after a statement that may
// change a shape.
TEST_F(PqSessionTest, ATableShapeIsForgottenOnlyAfterAStatementThatMayChangeIt) {
    for (const bool pq : {false, true}) {
        SCOPED_TRACE(pq ? "libpq" : "QPSQL");
        const QString column = pq ? QStringLiteral("extra_pq") : QStringLiteral("extra_qt");
        auto session = OpenPg(pq);
        const auto baseColumnOfLast = [&](const QString& sql) {
            std::vector<FieldDef> defs;
            std::vector<Record> rows;
            session->Query(sql, defs, rows);
            return defs.back().baseColumn;
        };
        EXPECT_EQ(baseColumnOfLast("select id, code from lines"), "code");
        ExecSql(db_, "alter table lines add column " + column + " integer");   // behind the session's back
        session->BeginTrans();
        session->Execute("savepoint child");
        session->Execute("insert into lines (id, code) values (90, 'x')");
        session->Execute("release savepoint child");
        session->RollbackTrans();
        EXPECT_EQ(baseColumnOfLast("select id, " + column + " from lines"), "") << "the shape learnt is kept";
        session->Execute("create temporary table scratch (id integer)");
        EXPECT_EQ(baseColumnOfLast("select id, " + column + " from lines"), column) << "the shape is asked again";
    }
}

// A numeric column is an exact decimal both ways, on both sessions: every digit of a figure
// past a double's 15 goes out as a parameter and comes back as it was, with the column's
// precision and scale; double precision stays a float.
TEST_F(PqSessionTest, NumericsTravelDigitForDigit) {
    ExecSql(db_, "create table figures (id integer, amt numeric(18,2), qty numeric(18,6), wide numeric,"
                 " rate double precision)");
    struct Case {
        const char* amt;   // nullptr: NULL
        const char* qty;
        const char* wide;
    };
    const Case cases[] = {
        {"1234567890123456.78", "12345678901.123456", "123456789012345678"},
        {"99999999999999.99", "-0.000001", "-0.005"},
        {"-0.005", "0", "0.123456789012345678"},     // half a cent: the column rounds it away from zero
        {"0", nullptr, "-99999999999999.99"},
        {nullptr, "999999999999.999999", nullptr},
    };
    const auto value = [](const char* text) {
        return text ? Variant(Decimal::FromString(QString::fromLatin1(text))) : Variant();
    };
    const QStringList expected = {
        "1|1234567890123456.78|12345678901.123456|123456789012345678",
        "2|99999999999999.99|-0.000001|-0.005",
        "3|-0.01|0|0.123456789012345678",
        "4|0|<null>|-99999999999999.99",
        "5|<null>|999999999999.999999|<null>",
    };
    for (bool pq : {false, true}) {
        SCOPED_TRACE(pq ? "libpq" : "Qt");
        ExecSql(db_, "delete from figures");
        auto session = OpenPg(pq);
        int id = 0;
        for (const Case& c : cases)
            session->ExecuteParams("insert into figures (id, amt, qty, wide, rate) values (?, ?, ?, ?, ?)",
                                   {Variant(++id), value(c.amt), value(c.qty), value(c.wide), Variant(0.1)});
        // What the server holds, as its own text.
        EXPECT_EQ(QueryRows(db_, "select amt::text, qty::text, wide::text from figures where id = 1").value(0),
                  QStringList({"1234567890123456.78", "12345678901.123456", "123456789012345678"}));
        std::vector<FieldDef> defs;
        std::vector<Record> rows;
        session->Query("select * from figures order by id", defs, rows);
        ASSERT_EQ(defs.size(), 5u);
        EXPECT_EQ(int(defs[1].type), int(TFieldType::ftBCD));
        EXPECT_EQ(defs[1].precision, 18);
        EXPECT_EQ(defs[1].size, 2);
        EXPECT_EQ(defs[2].size, 6);
        EXPECT_EQ(int(defs[3].type), int(TFieldType::ftBCD));
        EXPECT_EQ(defs[3].precision, 0);
        EXPECT_EQ(int(defs[4].type), int(TFieldType::ftFloat));
        QStringList got;
        for (const Record& r : rows) {
            QStringList line;
            for (size_t c = 0; c < 4; ++c) {
                const Variant& v = r.values[c];
                if (c > 0 && !v.IsNull()) {
                    EXPECT_EQ(int(v.type()), int(Variant::Type::Decimal));
                }
                line << (v.IsNull() ? QString("<null>") : v.AsString());
            }
            EXPECT_EQ(int(r.values[4].type()), int(Variant::Type::Float));
            got << line.join(u'|');
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(rows[0].values[1].AsDecimal().ToString(), "1234567890123456.78");
        EXPECT_EQ(rows[3].values[1].AsDecimal().ToString(), "0.00");  // the column's scale kept
    }
}

// Both sessions cut a fraction past the milliseconds: the last instant of a day stays on it.
TEST_F(PqSessionTest, DateTimesAreCutToTheMillisecondNeverRounded) {
    ExecSql(db_, "create table stamps (id integer, stamp timestamp);"
                 "insert into stamps values (1, '2024-06-30 23:59:59.9995'), (2, '2024-06-30 23:59:59.999999'),"
                 " (3, '2024-06-30 10:00:00.1239')");
    const QDateTime expected[] = {QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999)),
                                  QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999)),
                                  QDateTime(QDate(2024, 6, 30), QTime(10, 0, 0, 123))};
    for (bool pq : {false, true}) {
        std::vector<FieldDef> defs;
        std::vector<Record> rows;
        OpenPg(pq)->Query("select stamp from stamps order by id", defs, rows);
        ASSERT_EQ(rows.size(), std::size(expected));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].values[0].AsDateTime(), expected[i]) << (pq ? "libpq " : "Qt ") << i;
    }
}

TEST_F(PqSessionTest, WritesBoundValuesAsTheQtSessionDoes) {
    ExecSql(db_, "create table written (id integer, code varchar(20), qty numeric(18,2), price double precision,"
                 " flag boolean, stamp timestamp, whole integer)");
    const std::vector<std::vector<Variant>> rows = {
        {Variant(1), Variant(QString("it's ? here")), Variant(2.675), Variant(0.1), Variant(true),
         Variant(QDateTime(QDate(2024, 6, 10), QTime(0, 0))), Variant(int64_t(7))},
        {Variant(2), Variant(QString("中文")), Variant(12345.678), Variant(1.0 / 3), Variant(false),
         Variant(QDateTime(QDate(2024, 6, 10), QTime(13, 45, 1, 250))), Variant()},
        {Variant(3), Variant(QString("")), Variant(), Variant(-0.5), Variant(), Variant(), Variant(-12)},
        {Variant(4), Variant(), Variant(0.0), Variant(), Variant(), Variant(), Variant()},
    };
    const QString insert = "insert into written (id, code, qty, price, flag, stamp, whole) values (?, ?, ?, ?, ?, ?, ?)";
    auto qt = Qt();
    for (const auto& r : rows) qt->ExecuteParams(insert, r);
    const QList<QStringList> byQt = QueryRows(db_, "select * from written order by id");
    ExecSql(db_, "delete from written");
    auto pq = Pq();
    for (const auto& r : rows) pq->ExecuteParams(insert, r);   // the second run goes by a prepared name
    EXPECT_EQ(QueryRows(db_, "select * from written order by id"), byQt);
    EXPECT_EQ(pq->ExecuteParams("update written set whole = ? where id > ?", {Variant(9), Variant(1)}), 3);
}

TEST_F(PqSessionTest, FailuresCarryTheServersMessageAsTheQtSessionWordsIt) {
    ExecSql(db_, "insert into lines values (1, 'a')");
    const struct {
        const char* label;
        std::function<void(Session&)> action;
    } cases[] = {
        {"command", [](Session& s) { s.Execute("insert into lines values (1, 'b')"); }},
        {"bound", [](Session& s) { s.ExecuteParams("insert into lines values (?, ?)", {Variant(2), Variant()}); }},
        {"query", [](Session& s) {
             std::vector<FieldDef> d;
             std::vector<Record> r;
             s.Query("select * from no_such_table", d, r);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString byQt = testsupport::DatabaseErrorOf([&] { c.action(*Qt()); });
        EXPECT_NE(byQt, "<no error>");
        EXPECT_EQ(testsupport::DatabaseErrorOf([&] { c.action(*Pq()); }), byQt);
    }
}

// The statements of a transaction (row changes and single commands) go out together: a
// failure among them leaves none of them, is raised with the server's message by the next call that waits, and the session
// goes on with the next transaction.
TEST_F(PqSessionTest, RowChangesSentAheadAreAllOrNothing) {
    ExecSql(db_, "insert into lines values (2, 'old')");
    auto s = Pq();
    const QString insert = "insert into lines (id, code) values (?, ?)";
    const struct {
        const char* label;
        std::function<void()> wait;   // the call that waits for the server
    } waits[] = {
        {"commit", [&] { s->CommitTrans(); }},
        {"key procedure", [&] { s->CallProcedure("ag_getnewkey", {Variant(QString("LINES"))}, {"_newkey"}); }},
        {"query", [&] {
             std::vector<FieldDef> d;
             std::vector<Record> r;
             s->Query("select 1", d, r);
         }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.label);
        s->BeginTransSendingAhead();
        s->SendRowChange(insert, {Variant(1), Variant(QString("a"))});
        s->SendCommand("insert into lines (id, code) values (2, 'dup')");   // the key is taken
        s->SendRowChange(insert, {Variant(3), Variant(QString("c"))});
        const QString message = testsupport::DatabaseErrorOf(w.wait);
        EXPECT_TRUE(message.contains("duplicate key") && message.endsWith("(23505)")) << message.toStdString();
        s->RollbackTrans();
        EXPECT_EQ(Lines(), (QList<QStringList>{{"2", "old"}}));
    }
    s->BeginTransSendingAhead();
    s->SendRowChange(insert, {Variant(1), Variant(QString("a"))});
    s->SendRowChange(insert, {Variant(3), Variant(QString("c"))});
    s->SendCommand("insert into lines (id, code) values (4, 'd')");
    s->CommitTrans();
    EXPECT_EQ(Lines(), (QList<QStringList>{{"1", "a"}, {"2", "old"}, {"3", "c"}, {"4", "d"}}));
}

// A failed commit ends the transaction, as the connection object expects: the next one
// starts clean instead of in an aborted transaction.
TEST_F(PqSessionTest, AFailedCommitLeavesNoTransactionOpen) {
    auto s = Pq();
    s->BeginTransSendingAhead();
    s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(1), Variant()});
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { s->CommitTrans(); }, "(23502)"));
    s->BeginTransSendingAhead();
    s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(1), Variant(QString("a"))});
    s->CommitTrans();
    EXPECT_EQ(Lines(), (QList<QStringList>{{"1", "a"}}));
}

// What the calls wrote to standard error (the descriptor itself, where libpq writes).
static std::string StandardErrorOf(const std::function<void()>& calls) {
    std::fflush(stderr);
    char path[] = "/tmp/pq-stderr-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) throw std::runtime_error("mkstemp failed");
    unlink(path);
    const int saved = dup(2);
    dup2(file, 2);
    try {
        calls();
    } catch (...) {
        dup2(saved, 2);
        close(saved);
        close(file);
        throw;
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string written;
    lseek(file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) written.append(buffer, size_t(n));
    close(file);
    return written;
}

// The server's notices and warnings, and what the server says of a connection it ends while the
// session waits idle, never reach standard error: the failures that matter are the session's
// own, and a lost connection is told once by whoever meets it.
TEST_F(PqSessionTest, NoticesNeverReachStandardError) {
    auto s = Pq();
    EXPECT_EQ(StandardErrorOf([&] {
                  s->Execute("do $$ begin raise notice 'a notice'; raise warning 'a warning'; end $$");
                  s->Execute("drop table if exists no_such_table");
              }),
              "");
    std::vector<FieldDef> d;
    std::vector<Record> pid;
    s->Query("select pg_backend_pid()", d, pid);
    EXPECT_EQ(StandardErrorOf([&] {
                  ExecSql(db_, QString("select pg_terminate_backend(%1)").arg(pid.at(0).values.at(0).AsInt64()));
                  EXPECT_THROW(s->Execute("select 1"), EConnectionLost);
              }),
              "");
}

// A connection lost with a transaction's statements sent ahead leaves nothing of them; a
// new session does the same work in full.
TEST_F(PqSessionTest, ALostConnectionLeavesNothingHalfWritten) {
    auto s = Pq();
    std::vector<FieldDef> d;
    std::vector<Record> pid;
    s->Query("select pg_backend_pid()", d, pid);
    s->BeginTransSendingAhead();
    s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(1), Variant(QString("a"))});
    s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(2), Variant(QString("b"))});
    ExecSql(db_, QString("select pg_terminate_backend(%1)").arg(pid.at(0).values.at(0).AsInt64()));
    EXPECT_THROW(s->CommitTrans(), EDatabaseError);
    EXPECT_TRUE(Lines().isEmpty());

    auto again = Pq();
    again->BeginTransSendingAhead();
    again->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(1), Variant(QString("a"))});
    again->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(2), Variant(QString("b"))});
    again->CommitTrans();
    EXPECT_EQ(Lines(), (QList<QStringList>{{"1", "a"}, {"2", "b"}}));
}

// Units go out without waiting and each is a transaction of its own: a failing unit leaves
// nothing and spoils neither its neighbours nor the statements it was the first to prepare;
// a query waits for the units before it; a cancelled unit sends nothing.
TEST_F(PqSessionTest, UnitsAreWrittenEachWholeOrNotAtAllAndToldInOrder) {
    auto s = Pq();
    const QString byId = "insert into lines (id, code) values (?, ?)";
    const QString byCode = "insert into lines (code, id) values (?, ?)";
    const auto unit = [&](const std::vector<std::pair<QString, std::vector<Variant>>>& rows) {
        s->BeginUnit();
        for (const auto& [sql, params] : rows) s->SendRowChange(sql, params);
        s->EndUnit();
    };
    unit({{byCode, {Variant(QString("z")), Variant(10)}}});
    unit({{byId, {Variant(1), Variant(QString("a"))}}});
    // Its second statement is the first of its text to be prepared, after a failure before it.
    unit({{byId, {Variant(2), Variant()}}, {byCode, {Variant(QString("x")), Variant(20)}}});
    unit({{byCode, {Variant(QString("c")), Variant(3)}}});
    s->BeginUnit();
    s->SendRowChange(byId, {Variant(6), Variant(QString("f"))});
    s->CancelUnit();
    std::vector<FieldDef> d;
    std::vector<Record> count;
    s->Query("select count(*) from lines", d, count);
    EXPECT_EQ(count.at(0).values.at(0).AsInteger(), 3);
    unit({{byId, {Variant(4), Variant(QString("d"))}}});

    const std::vector<UnitOutcome> outcomes = s->SettleUnits();
    ASSERT_EQ(outcomes.size(), 5u);
    for (size_t i : {0, 1, 3, 4}) EXPECT_TRUE(outcomes[i].committed) << i << ": " << outcomes[i].error.toStdString();
    EXPECT_FALSE(outcomes[2].committed);
    EXPECT_TRUE(outcomes[2].error.contains("(23502)")) << outcomes[2].error.toStdString();
    EXPECT_TRUE(s->SettleUnits().empty());
    EXPECT_EQ(Lines(), (QList<QStringList>{{"1", "a"}, {"10", "z"}, {"3", "c"}, {"4", "d"}}));
}

// A unit's outcome keeps its place among the units sent before it: an empty unit, which sends
// nothing, is told after the ones still unanswered. A unit that cannot be sent whole on a live
// connection fails at once with the reason and leaves nothing of it behind: what went of it
// is not committed with the next unit.
TEST_F(PqSessionTest, EachUnitIsToldInItsPlaceAndOneSentInPartLeavesNothing) {
    auto s = Pq();
    const QString byId = "insert into lines (id, code) values (?, ?)";
    s->BeginUnit();
    s->SendRowChange(byId, {Variant(1), Variant()});   // refused: code is not null
    s->EndUnit();
    s->BeginUnit();
    s->EndUnit();
    // More bound values than a statement can carry: libpq refuses to send it.
    s->BeginUnit();
    s->SendRowChange(byId, {Variant(2), Variant(QString("b"))});
    s->SendRowChange("update lines set code = ? where id = ?", std::vector<Variant>(70000, Variant(1)));
    const QString refused = testsupport::DatabaseErrorOf([&] { s->EndUnit(); });
    EXPECT_TRUE(refused.contains("65535")) << refused.toStdString();
    s->BeginUnit();
    s->SendRowChange(byId, {Variant(3), Variant(QString("c"))});
    s->EndUnit();

    const std::vector<UnitOutcome> outcomes = s->SettleUnits();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].committed);
    EXPECT_TRUE(outcomes[0].error.contains("(23502)")) << outcomes[0].error.toStdString();
    EXPECT_TRUE(outcomes[1].committed) << outcomes[1].error.toStdString();
    EXPECT_TRUE(outcomes[2].committed) << outcomes[2].error.toStdString();
    EXPECT_EQ(Lines(), (QList<QStringList>{{"3", "c"}}));
}

// A statement kept waiting by another session's lock gives up within the command time-out
// with the server's lock-wait error, worded so that it names the table held: a row held (the
// server names the table) and a whole table held (the statement does), for a statement run
// at once and for one sent in a unit; and a table a procedure writes (the key procedure's
// shape), named by the server's account of the statement inside it, not the procedure.
TEST_F(PqSessionTest, ALockWaitGivesUpWithinTheTimeOutNamingTheTable) {
    auto holder = Pq();
    auto s = Pq();
    s->SetCommandTimeout(2);
    ExecSql(db_, "insert into lines (id, code) values (1, 'a')");
    ExecSql(db_, "create function lines_key(_code varchar, out _id integer) as $$ begin "
                 "insert into lines as l (id, code) values (100, _code) on conflict (id) do update set code = l.code "
                 "returning id into _id; end $$ language plpgsql");
    // The failure's text, and the table it says the lock wait was for.
    using Failure = std::pair<QString, QString>;
    struct Case {
        const char* hold;
        std::function<Failure()> wait;
    };
    const auto failureOf = [](const std::function<void()>& statement) -> Failure {
        try {
            statement();
        } catch (const EDatabaseError& e) {
            return {e.Message(), e.LockWaitTable()};
        }
        return {"<no failure>", QString()};
    };
    const auto unitWait = [&]() -> Failure {
        s->BeginUnit();
        s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(2), Variant(QString("b"))});
        s->EndUnit();
        const std::vector<UnitOutcome> outcomes = s->SettleUnits();
        if (outcomes.size() == 1 && !outcomes[0].committed && !outcomes[0].unknown)
            return {outcomes[0].error, outcomes[0].lockWaitTable};
        return {"<no refusal>", QString()};
    };
    // The procedure's statement is parsed in the wait (the server points into it) on a session
    // that never ran it, and planned before (the wait points nowhere) on one that did.
    auto fresh = Pq();
    fresh->SetCommandTimeout(2);
    auto warm = Pq();
    warm->SetCommandTimeout(2);
    warm->CallProcedure("lines_key", {Variant(QString("k"))}, {"_id"});
    ExecSql(db_, "delete from lines where id = 100");
    const auto keyWait = [&](Session& session) {
        return [&]() -> Failure {
            return failureOf([&] { session.CallProcedure("lines_key", {Variant(QString("k"))}, {"_id"}); });
        };
    };
    const Case cases[] = {
        {"select * from lines where id = 1 for update",
         [&] { return failureOf([&] { s->Execute("update lines set code = 'b' where id = 1"); }); }},
        {"lock table lines in access exclusive mode",
         [&] { return failureOf([&] { s->Execute("insert into lines (id, code) values (2, 'b')"); }); }},
        {"lock table lines in access exclusive mode", unitWait},
        {"lock table lines in access exclusive mode", unitWait},   // now prepared
        {"lock table lines in access exclusive mode", keyWait(*fresh)},
        {"lock table lines in access exclusive mode", keyWait(*warm)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        holder->BeginTrans();
        holder->Execute(c.hold);
        const auto [message, table] = c.wait();
        holder->RollbackTrans();
        EXPECT_TRUE(message.startsWith("relation \"lines\": ") && message.endsWith("(55P03)")) << message.toStdString();
        EXPECT_EQ(table, "lines");
    }
    // Any other failure is no lock wait.
    EXPECT_EQ(failureOf([&] { s->Execute("insert into lines (id, code) values (1, 'a')"); }).second, QString());
    EXPECT_EQ(Lines(), (QList<QStringList>{{"1", "a"}}));
}

// A failure carries the server's SQLSTATE and the session's side as fields, run at once and
// in a unit alike; the side is the one the session was given.
TEST_F(PqSessionTest, AFailureCarriesItsStateAndSide) {
    auto s = Pq();
    s->SetSide(TSide::Target);
    try {
        s->Execute("insert into lines (id, code) values (1, null)");
        ADD_FAILURE() << "no failure";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.SqlState(), "23502");
        EXPECT_EQ(e.Side(), TSide::Target);
        EXPECT_EQ(ClassOf(e), TFailureClass::Record);
    }
    s->BeginUnit();
    s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(1), Variant()});
    s->EndUnit();
    const std::vector<UnitOutcome> outcomes = s->SettleUnits();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].sqlState, "23502");
    EXPECT_EQ(outcomes[0].Failure().Side(), TSide::Target);
}

// Units sent behind one that fails for the whole database (another session's lock) would each
// wait as long: they are cancelled and told abandoned, not written, so the caller waits once.
// A unit behind one refused for its own data goes on as before.
TEST_F(PqSessionTest, UnitsBehindAFailureOfTheWholeDatabaseAreAbandoned) {
    auto holder = Pq();
    auto s = Pq();
    s->SetCommandTimeout(4);   // a lock wait of 2 s
    const auto unit = [&](int id) {
        s->BeginUnit();
        s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(id), Variant(QString("x"))});
        s->EndUnit();
    };
    holder->BeginTrans();
    holder->Execute("lock table lines in access exclusive mode");
    for (int id = 1; id <= 6; ++id) unit(id);
    const std::vector<UnitOutcome> outcomes = s->SettleUnits();
    holder->RollbackTrans();
    ASSERT_EQ(outcomes.size(), 6u);
    EXPECT_FALSE(outcomes[0].committed);
    EXPECT_FALSE(outcomes[0].abandoned);
    EXPECT_EQ(outcomes[0].sqlState, "55P03");
    EXPECT_EQ(ClassOf(outcomes[0].Failure()), TFailureClass::WholeSide);
    for (size_t i = 1; i < outcomes.size(); ++i) {
        // Each either cancelled or, had the cancel come between two statements, as it ended.
        EXPECT_TRUE(outcomes[i].abandoned || outcomes[i].committed) << i << ": " << outcomes[i].error.toStdString();
        EXPECT_FALSE(outcomes[i].unknown) << i;
    }
    const int committed = int(std::count_if(outcomes.begin(), outcomes.end(), [](const UnitOutcome& o) { return o.committed; }));
    EXPECT_EQ(int(Lines().size()), committed);
    // Cancelling ended with the units: the next unit and statement are the session's as ever.
    unit(7);
    const std::vector<UnitOutcome> after = s->SettleUnits();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].committed) << after[0].error.toStdString();
}

// No text of the database holds U+0000, and libpq would end a value or a statement there: a
// value or a statement holding it is refused as the server refuses the character, never cut.
TEST_F(PqSessionTest, ATextHoldingNulIsRefusedNotCut) {
    auto s = Pq();
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const auto stateOf = [](const std::function<void()>& statement) -> QString {
        try {
            statement();
        } catch (const EDatabaseError& e) {
            return e.SqlState();
        }
        return "<no failure>";
    };
    EXPECT_EQ(stateOf([&] { s->ExecuteParams("insert into lines (id, code) values (?, ?)", {Variant(1), Variant(nul)}); }),
              "22021");
    EXPECT_EQ(stateOf([&] { s->Execute("insert into lines (id, code) values (2, '" + nul + "')"); }), "22021");
    s->BeginUnit();
    EXPECT_EQ(stateOf([&] {
                  s->SendRowChange("insert into lines (id, code) values (?, ?)", {Variant(3), Variant(nul)});
                  s->EndUnit();
              }),
              "22021");
    s->CancelUnit();
    EXPECT_TRUE(Lines().isEmpty());
}

// Keys drawn together are the keys drawn one by one.
TEST_F(PqSessionTest, ProcedureCallsSentTogetherGiveTheKeysOfSingleCalls) {
    auto s = Pq();
    const std::vector<std::vector<Variant>> keys =
        s->CallProcedureTimes("ag_getnewkey", {Variant(QString("LINES"))}, {"_newkey"}, 3);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].at(0).AsInteger(), 1);
    EXPECT_EQ(keys[1].at(0).AsInteger(), 2);
    EXPECT_EQ(keys[2].at(0).AsInteger(), 3);
    EXPECT_EQ(s->CallProcedure("ag_getnewkey", {Variant(QString("LINES"))}, {"_NEWKEY"}).at(0).AsInteger(), 4);
    EXPECT_TRUE(testsupport::RaisesDatabaseError(
        [&] { s->CallProcedure("ag_getnewkey", {Variant(QString("LINES"))}, {"nokey"}); }, "returns no parameter nokey"));
}

// Calls made beside the session go to another session of the same database: they commit
// whatever the first one's transaction does, their failure reaches whoever waits for them,
// and a second session the server has closed is opened afresh.
TEST_F(PqSessionTest, ProcedureCallsAsideRunOnASessionOfTheirOwn) {
    ExecSql(db_, "create function backend(out _pid integer) language sql as 'select pg_backend_pid()'");
    auto s = Pq();
    const auto aside = [&](const QString& name, const QString& output, int times) {
        const std::vector<Variant> inputs =
            name == "ag_getnewkey" ? std::vector<Variant>{Variant(QString("LINES"))} : std::vector<Variant>{};
        std::vector<int> values;
        for (const auto& call : s->CallProcedureTimesAside(name, inputs, {output}, times).get())
            values.push_back(call.at(0).AsInteger());
        return values;
    };
    const int own = s->CallProcedure("backend", {}, {"_pid"}).at(0).AsInteger();

    s->BeginTrans();
    s->ExecuteParams("insert into lines (id, code) values (?, ?)", {Variant(1), Variant(QString("a"))});
    EXPECT_EQ(aside("ag_getnewkey", "_newkey", 3), (std::vector<int>{1, 2, 3}));
    s->RollbackTrans();
    EXPECT_EQ(s->CallProcedure("ag_getnewkey", {Variant(QString("LINES"))}, {"_newkey"}).at(0).AsInteger(), 4);

    const int beside = aside("backend", "_pid", 1).at(0);
    EXPECT_NE(beside, own);
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { aside("no_such_procedure", "_pid", 2); }, "no_such_procedure"));
    EXPECT_EQ(aside("backend", "_pid", 1).at(0), beside);

    ExecSql(db_, QString("select pg_terminate_backend(%1)").arg(beside));
    EXPECT_THROW(aside("backend", "_pid", 1), EDatabaseError);
    const int reopened = aside("backend", "_pid", 1).at(0);
    EXPECT_NE(reopened, beside);
    EXPECT_NE(reopened, own);
    EXPECT_EQ(aside("ag_getnewkey", "_newkey", 1), (std::vector<int>{5}));

    // Calls with other inputs (keys under another name) go on a session of their own while
    // these are on their way, so that they need not wait for them; calls with the same inputs
    // keep theirs.
    ExecSql(db_, "create function backend_for(_name varchar, out _pid integer) language plpgsql as $$ begin"
                 "  perform pg_sleep(case when _name = 'A' then 0.5 else 0 end); _pid := pg_backend_pid(); end $$");
    const auto backendFor = [&](const QString& stream) {
        return s->CallProcedureTimesAside("backend_for", {Variant(stream)}, {"_pid"}, 1).get().at(0).at(0).AsInteger();
    };
    const int first = backendFor("A");
    EXPECT_EQ(backendFor("A"), first);
    auto busy = s->CallProcedureTimesAside("backend_for", {Variant(QString("A"))}, {"_pid"}, 1);
    const int second = backendFor("B");
    EXPECT_NE(second, first);
    EXPECT_NE(second, own);
    EXPECT_EQ(busy.get().at(0).at(0).AsInteger(), first);
}

// A batch shared out among sessions runs its calls on each of them at once, every call in a
// transaction of its own: the keys are those the calls one after another give, in some
// order; a call that fails fails the batch, while the calls beside it have committed.
TEST_F(PqSessionTest, ABatchSharedAmongSessionsCommitsEachCallAlone) {
    ExecSql(db_, "create table callers (pid integer);"
                 "create sequence calls;"
                 "create function key_from(_name varchar, out _newkey integer) language plpgsql as $$ begin"
                 "  insert into callers values (pg_backend_pid());"
                 "  if nextval('calls') = 65 then raise exception 'register busy'; end if;"
                 "  _newkey := ag_getnewkey(_name); end $$");
    auto s = Pq();
    const auto draw = [&](int times) {
        std::vector<int> keys;
        for (const auto& call : s->CallProcedureTimesAside("key_from", {Variant(QString("LINES"))}, {"_newkey"}, times, 4).get())
            keys.push_back(call.at(0).AsInteger());
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<int> serial(40);
    std::iota(serial.begin(), serial.end(), 1);
    EXPECT_EQ(draw(40), serial);
    EXPECT_EQ(QueryRows(db_, "select count(*) from callers group by pid order by pid"),
              (QList<QStringList>{{"10"}, {"10"}, {"10"}, {"10"}}));

    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { draw(40); }, "register busy"));
    EXPECT_EQ(QueryRows(db_, "select maxkey from as_tablekeys where tablename = 'LINES'"), QList<QStringList>{{"79"}});
    // Below a share's worth the batch keeps to one session.
    EXPECT_EQ(draw(7), (std::vector<int>{80, 81, 82, 83, 84, 85, 86}));
}

// A key name no longer drawn hands its sessions on to the next one: a kind after another does
// not wait for sessions to be opened.
TEST_F(PqSessionTest, TheNextKeyNameDrawsOnTheSessionsOfOneNoLongerDrawn) {
    ExecSql(db_, "create table callers (name varchar(20), pid integer);"
                 "create function key_from(_name varchar, out _newkey integer) language plpgsql as $$ begin"
                 "  insert into callers values (_name, pg_backend_pid());"
                 "  _newkey := ag_getnewkey(_name); end $$");
    auto s = Pq();
    for (const char* name : {"GOODS", "UNITS"}) {
        std::vector<int> keys;
        for (const auto& call : s->CallProcedureTimesAside("key_from", {Variant(QString(name))}, {"_newkey"}, 40, 4).get())
            keys.push_back(call.at(0).AsInteger());
        std::sort(keys.begin(), keys.end());
        std::vector<int> serial(40);
        std::iota(serial.begin(), serial.end(), 1);
        EXPECT_EQ(keys, serial) << name;
    }
    EXPECT_EQ(QueryRows(db_, "select count(distinct pid) from callers"), QList<QStringList>{{"4"}});
}

}  // namespace
