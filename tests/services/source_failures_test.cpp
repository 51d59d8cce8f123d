// A failed statement of the source's own session (the ODBC session the tool opens, on the
// stand-in through the PostgreSQL ODBC driver): its diagnostics class it by the one rule, and
// a failure of the whole source is told by the source's sentence.
#include "services_fixture.h"

#include <functional>

#include "core/exception_text.h"
#include "data/connection.h"
#include "data/connection_string.h"
#include "data/errors.h"
#include "support/cut_connection.h"
#include "support/standin.h"

namespace servicestest {
namespace {

struct SourceFailureCase {
    const char* title;
    // Prepares the failure; the test's own sessions are at hand.
    std::function<void(class SourceFailureTest&)> prepare;
    const char* statement;   // T-SQL, run on the tool's source session
    data::TSideCause cause;
    // What the user reads: the whole text, or the sentence before the driver's words.
    const char* told;
    bool toldWhole;
};

void PrintTo(const SourceFailureCase& c, std::ostream* os) { *os << c.title; }

class SourceFailureTest : public ServicesTest, public ::testing::WithParamInterface<SourceFailureCase> {
public:
    using ServicesTest::Source;
    using ServicesTest::sourceDb;

    void SetUp() override {
        ServicesTest::SetUp();
        OpenSource();
        Source(QStringLiteral("insert into shop (shopid, name) values (1, 'S')"));
    }
    void TearDown() override {
        if (holder.Connected()) holder.Close();
    }

    // Another session holds `table` of the source locked whole until the test ends.
    void HoldLocked(const QString& table) {
        holder.SetConnectionString(testsupport::TargetConnectionString(sourceDb));
        holder.Open();
        holder.Execute(QStringLiteral("begin"));
        holder.Execute(QStringLiteral("lock table %1 in access exclusive mode").arg(table));
    }

    // The backend of the tool's source session.
    qint64 SourceSession() {
        const QList<QStringList> rows = testsupport::QueryRows(
            sourceDb, QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                                     " and pid <> pg_backend_pid() and backend_type = 'client backend'"));
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0).value(0).toLongLong();
    }

    data::TADOConnection holder;
};

TEST_P(SourceFailureTest, IsClassedByItsDiagnosticsAndToldAsTheSources) {
    const SourceFailureCase& c = GetParam();
    // A short time-out, so that a lock wait gives up in a second.
    base.adoSQLServer.SetCommandTimeout(2);
    c.prepare(*this);
    try {
        base.adoSQLServer.Execute(QString::fromUtf8(c.statement));
        FAIL() << "the statement did not fail";
    } catch (const data::EDatabaseError& e) {
        EXPECT_EQ(e.Side(), data::TSide::Source);
        EXPECT_EQ(data::SideCauseOf(e), c.cause) << e.Message().toStdString() << " " << e.SqlState().toStdString();
        EXPECT_EQ(data::ClassOf(e), data::TFailureClass::WholeSide);
        // A connection gone is known gone: the failure says so, and so does every later call.
        if (c.cause == data::TSideCause::ConnectionLost) {
            EXPECT_NE(dynamic_cast<const data::EConnectionLost*>(&e), nullptr) << e.Message().toStdString();
            EXPECT_THROW(base.adoSQLServer.Execute(QStringLiteral("select name from shop")), data::EConnectionLost);
        }
        const QString told = core::ExceptionText(e);
        if (c.toldWhole)
            EXPECT_EQ(told, QString::fromUtf8(c.told));
        else
            EXPECT_EQ(told, QString::fromUtf8(c.told) + QStringLiteral(": ") + e.Message());
    }
}

const SourceFailureCase kSourceFailures[] = {
    {"LockHeld", [](SourceFailureTest& t) { t.HoldLocked(QStringLiteral("shop")); }, "select name from shop",
     data::TSideCause::LockHeld, "源账套的表shop被另一个会话锁定,等待超时!", true},
    // The server names no table: every table the statement reads is named, the joined one
    // another session holds among them.
    {"LockHeldOnAJoinedTable", [](SourceFailureTest& t) { t.HoldLocked(QStringLiteral("shop")); },
     "select s.name from accoptions a, [dbo].[shop] s where s.shopid = 1", data::TSideCause::LockHeld,
     "源账套的表accoptions、dbo.shop之一被另一个会话锁定,等待超时!", true},
    {"TimedOut",
     [](SourceFailureTest& t) {
         t.Source(QStringLiteral("create view dbo.slow_shop as select s.* from shop s, (select pg_sleep(5)) w"));
     },
     "select name from slow_shop", data::TSideCause::TimedOut, "源账套的语句执行超时", false},
    {"NoPrivilege",
     // A view reads its tables with its owner's rights: one whose owner may not read shop.
     [](SourceFailureTest& t) {
         t.Source(QStringLiteral("do $$ begin create role source_reader nologin; exception when duplicate_object then "
                                 "null; end $$; create view dbo.shop_seen as select * from shop;"
                                 "alter view dbo.shop_seen owner to source_reader"));
     },
     "select name from shop_seen", data::TSideCause::NoPrivilege, "登录用户没有源账套所需的权限", false},
    {"ConnectionCut", [](SourceFailureTest& t) { testsupport::CutConnection(t.sourceDb, t.SourceSession()); },
     "select name from shop", data::TSideCause::ConnectionLost, "与源账套的连接已断开", false},
    {"SessionEndedByTheServer",
     [](SourceFailureTest& t) {
         testsupport::QueryRows(t.sourceDb, QStringLiteral("select pg_terminate_backend(%1)").arg(t.SourceSession()));
     },
     "select name from shop", data::TSideCause::ConnectionLost, "与源账套的连接已断开", false},
};

INSTANTIATE_TEST_SUITE_P(Causes, SourceFailureTest, ::testing::ValuesIn(kSourceFailures),
                         [](const auto& info) { return std::string(info.param.title); });

// When the source's link goes, Qt's ODBC driver complains of every column it can no longer
// describe: those lines go nowhere, as the target's libpq notices do, while every other
// message reaches the handler the program had.
QStringList gMessages;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text) { gMessages << text; }

TEST_F(ServicesTest, TheOdbcDriversOwnWarningsGoNowhere) {
    gMessages.clear();
    const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
    OpenSource();
    const std::unique_ptr<data::Session> session = testsupport::OpenSourceStandIn(
        data::ParseConnectionString(testsupport::SourceConnectionString(sourceDb)));
    const QList<QStringList> backend = testsupport::QueryRows(
        sourceDb, QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                                 " and pid <> pg_backend_pid() and backend_type = 'client backend' order by backend_start"
                                 " desc limit 1"));
    ASSERT_EQ(backend.size(), 1);
    testsupport::CutConnection(sourceDb, backend[0][0].toLongLong());
    // The driver asks the server for the key and the columns, and finds no server.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(session->Execute(QStringLiteral("select shopid, name from shop")), data::EDatabaseError);
        session->PrimaryKey(QStringLiteral("shop"));
    }
    qWarning("a message of the program's own");
    qInstallMessageHandler(before);
    EXPECT_EQ(gMessages, QStringList{QStringLiteral("a message of the program's own")});
}

// The source session waits for another session's lock half its command time-out, at most
// 30 s (the run's 300 s time-out), and without end under none.
TEST_F(ServicesTest, TheSourceSessionsLockWaitFollowsItsTimeOut) {
    OpenSource();
    const auto lockWait = [this] {
        return SessionRows(QStringLiteral("select setting from pg_settings where name = 'lock_timeout'"));
    };
    EXPECT_EQ(lockWait(), QList<QStringList>({{"30000"}}));
    base.adoSQLServer.SetCommandTimeout(4);
    EXPECT_EQ(lockWait(), QList<QStringList>({{"2000"}}));
    base.adoSQLServer.SetCommandTimeout(0);
    EXPECT_EQ(lockWait(), QList<QStringList>({{"0"}}));
}

}  // namespace
}  // namespace servicestest
