// The provider registry and what each provider hands to its driver. The SQL Server lane
// runs only when MIG_TEST_MSSQL names a server ("server,port;user;password;database").
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "data/connection.h"
#include "data/connection_string.h"
#include "data/errors.h"
#include "data/odbc_provider.h"
#include "data/pg_provider.h"
#include "data/pq_session.h"
#include "data/query.h"
#include "support/fixtures.h"
#include "support/qpsql_session.h"

using namespace data;

namespace {

// The source string the way the tool's connection page joins it.
QString SourceString(const QString& login, const QString& password, const QString& db, const QString& dataSource) {
    // The pieces are joined as they stand, so a password that may hold ";" has to go through
    // QuoteConnectionValue first. The stray blanks around the keys are part of the input: the
    // tests look values up under plain lower-case keys such as "password", so the parser has to
    // cope with them.
    return "Provider=SQLOLEDB.1;Persist Security Info=True;" + QString(" User ID=") + login + "; " + " Password=" +
           password + ";" + " Initial Catalog=" + db + "; " + " Data Source=" + dataSource;
}

TEST(OdbcConnectionString, EveryValueGoesInBraces) {
    struct Case {
        const char* dataSource;
        const char* password;
        const char* expected;
    };
    // A comma in the data source splits it into SERVER and PORT, and the instance name is then
    // dropped. Without a comma, "srv\SQL2008" stays whole in SERVER and no PORT key is written.
    // Inside the braces only "}" is doubled: "a;PWD=b}c" becomes {a;PWD=b}}c}, while the "{" in
    // "}{;" stays single, giving {}}{;}.
    const Case cases[] = {
        {"srv,1433", "secret",
         "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={acc};UID={sa};PWD={secret};"
         "ClientCharset=UTF-8;TDS_Version=7.4"},
        // With a port no instance lookup is needed.
        {"srv\\SQL2008,1433", "", "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={acc};UID={sa};PWD={};"
                                  "ClientCharset=UTF-8;TDS_Version=7.4"},
        {"srv\\SQL2008", "x", "DRIVER={FreeTDS};SERVER={srv\\SQL2008};DATABASE={acc};UID={sa};PWD={x};"
                              "ClientCharset=UTF-8;TDS_Version=7.4"},
        // ";" and "}" in a password neither end the value nor add a key.
        {"srv,1433", "a;PWD=b}c", "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={acc};UID={sa};"
                                  "PWD={a;PWD=b}}c};ClientCharset=UTF-8;TDS_Version=7.4"},
        {"srv,1433", "}{;", "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={acc};UID={sa};PWD={}}{;};"
                            "ClientCharset=UTF-8;TDS_Version=7.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const QString text = SourceString("sa", QuoteConnectionValue(c.password), "acc", c.dataSource);
        const QMap<QString, QString> params = ParseConnectionString(text);
        // Checks the parser by itself, so that a mismatch in the next check can be put down to the
        // builder.
        EXPECT_EQ(params.value("password"), QString(c.password));
        EXPECT_EQ(BuildOdbcConnectionString(params), QString(c.expected));
    }
}

// The connection's command time-out reaches the driver, which takes it only when connecting.
TEST(OdbcConnectionString, CarriesTheCommandTimeout) {
    QMap<QString, QString> params = ParseConnectionString(SourceString("sa", "x", "acc", "srv,1433"));
    // Timeout is the last key, so comparing the end of the text is enough. For "0" the text has to
    // end at TDS_Version, which shows that no Timeout key is written, not even Timeout=0.
    const struct {
        const char* timeout;
        const char* tail;
    } cases[] = {{"300", ";TDS_Version=7.4;Timeout=300"}, {"1", ";TDS_Version=7.4;Timeout=1"},
                 {"0", ";TDS_Version=7.4"}};
    for (const auto& c : cases) {
        params.insert("command timeout", c.timeout);
        EXPECT_TRUE(BuildOdbcConnectionString(params).endsWith(QString(c.tail))) << BuildOdbcConnectionString(params).toStdString();
    }
    // What the connection hands the provider when it opens.
    QMap<QString, QString> seen;
    // Throwing instead of returning a session stops Open() right after the parameters are handed
    // over, so no server is needed. The lambda holds a reference to the local map, so this
    // provider name must not be opened once the test has returned.
    RegisterProvider("TIMEOUT.TEST", [&seen](const QMap<QString, QString>& p) -> std::unique_ptr<Session> {
        seen = p;
        throw EDatabaseError("not opened");
    });
    TADOConnection conn;
    conn.SetConnectionString("Provider=TIMEOUT.TEST;Data Source=x");
    // Has to come before Open(), because the value travels with the parameters the provider
    // receives at that moment.
    conn.SetCommandTimeout(7);
    EXPECT_THROW(conn.Open(), EDatabaseError);
    EXPECT_EQ(seen.value("command timeout"), "7");
}

// Both sides give up on an unreachable server after the connection's connect timeout (15 s
// unless set), or the string's own Connect Timeout; each driver gets it as a value apart.
TEST(ConnectTimeout, ReachesBothDriversApart) {
    QMap<QString, QString> seen;
    RegisterProvider("CONNECT.TEST", [&seen](const QMap<QString, QString>& p) -> std::unique_ptr<Session> {
        seen = p;
        throw EDatabaseError("not opened");
    });
    // The last row sets both, 4 on the connection and 30 in the string, and 30 is handed over: the
    // string wins.
    const struct {
        const char* text;
        int setTo;   // 0: the connection's default
        const char* handed;
    } connections[] = {{"Provider=CONNECT.TEST;Data Source=x", 0, "15"},
                       {"Provider=CONNECT.TEST;Data Source=x", 4, "4"},
                       {"Provider=CONNECT.TEST;Data Source=x;Connect Timeout=30", 4, "30"}};
    for (const auto& c : connections) {
        // A new connection for each row, so a time-out set in one row cannot carry over into the
        // next.
        TADOConnection conn;
        conn.SetConnectionString(c.text);
        if (c.setTo) conn.SetConnectionTimeout(c.setTo);
        EXPECT_THROW(conn.Open(), EDatabaseError);
        // The expected values differ from row to row, so a map left over from the previous row
        // would fail here.
        EXPECT_EQ(seen.value("connect timeout"), c.handed) << c.text;
    }

    // "0" and an empty value both mean that no limit is passed on: the ODBC options stay empty and
    // libpq gets no connect_timeout key.
    const struct {
        const char* timeout;
        const char* odbcOptions;
        const char* libpq;   // nullptr: no connect_timeout
    } cases[] = {{"15", "SQL_ATTR_LOGIN_TIMEOUT=15", "15"}, {"1", "SQL_ATTR_LOGIN_TIMEOUT=1", "1"},
                 {"0", "", nullptr}, {"", "", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout);
        QMap<QString, QString> source = ParseConnectionString(SourceString("sa", "x", "acc", "srv,1433"));
        source.insert("connect timeout", c.timeout);
        EXPECT_EQ(OdbcConnectOptions(source), QString(c.odbcOptions));
        // The login time-out is an attribute set on the connection handle, not a connection string
        // keyword, so it must appear only in the options.
        EXPECT_FALSE(BuildOdbcConnectionString(source).contains("SQL_ATTR"));

        // The password is written to look like a libpq setting. It must arrive as the password,
        // and its 99 must not turn up as the time-out.
        QMap<QString, QString> target = ParseConnectionString(
            "Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=h;Port=5432;Database=d;Uid=u;Pwd=\"connect_timeout=99\"");
        target.insert("connect timeout", c.timeout);
        const PgConnectValues v = PgConnectValuesFromParams(target);
        QMap<QByteArray, QByteArray> libpq;
        for (const auto& [key, value] : PqConnectParameters(v.host, v.port, v.database, v.user, v.password,
                                                            v.connectTimeout))
            libpq.insert(key, value);
        // Looking up a missing key yields an empty QByteArray, which is what the nullptr rows
        // compare with.
        EXPECT_EQ(libpq.value("connect_timeout"), c.libpq ? QByteArray(c.libpq) : QByteArray());
        EXPECT_EQ(libpq.value("password"), QByteArray("connect_timeout=99"));
    }
}

TEST(PgConnectValues, TheTargetStringGivesEachValueApart) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* db;
        const char* user;
        const char* password;
    };
    // The first row has no Pwd, which reads as an empty password. Double quotes keep ";" and "}"
    // as they are, so "host=evil" stays in the password and the host is still h. Within braces
    // "}}" is read back as a single "}", so {p}}w;d} gives p}w;d.
    const Case cases[] = {
        {"Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=10.0.0.5;Port=5433;Database=acc;Uid=postgres", "10.0.0.5",
         5433, "acc", "postgres", ""},
        {"Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=h;Port=5432;Database=d;Uid=u;Pwd=\"a;b}c host=evil\"", "h",
         5432, "d", "u", "a;b}c host=evil"},
        {"Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=h;Port=5432;Database=d;Uid=u;Pwd={p}}w;d}", "h", 5432,
         "d", "u", "p}w;d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PgConnectValues v = PgConnectValuesFromParams(ParseConnectionString(c.text));
        EXPECT_EQ(v.host, QString(c.host));
        EXPECT_EQ(v.port, c.port);
        EXPECT_EQ(v.database, QString(c.db));
        EXPECT_EQ(v.user, QString(c.user));
        EXPECT_EQ(v.password, QString(c.password));
    }
    EXPECT_THROW(PgConnectValuesFromParams(ParseConnectionString("Provider=MSDASQL.1;Driver={SQL Server};Server=h")),
                 EDatabaseError);
    // A lenient conversion would turn 54x into port 54 and lead to a connection to the wrong
    // place, so the string has to be refused while its values are being taken apart.
    EXPECT_THROW(PgConnectValuesFromParams(
                     ParseConnectionString("Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=h;Port=54x")),
                 EDatabaseError);
}

TEST(ProviderRegistry, FindsProvidersByNameInAnyCase) {
    EXPECT_NO_THROW(FindProvider("msdasql.1"));
    EXPECT_NO_THROW(FindProvider("SQLOLEDB.1"));
    EXPECT_EQ(testsupport::DatabaseErrorOf([&] { FindProvider("Microsoft.Jet.OLEDB.4.0"); }), "Provider cannot be found. It may not be properly installed.");

    // A registered provider is what a connection with that Provider opens.
    QString seenDatabase;
    // Registered in mixed case and asked for below as TEST.PROVIDER, so the lookup has to ignore
    // case for added providers too. Only this lambda sets seenDatabase, which makes it the proof
    // that this provider was the one opened.
    RegisterProvider("Test.Provider", [&](const QMap<QString, QString>& params) {
        seenDatabase = params.value("database");
        const PgConnectValues v = PgConnectValuesFromParams(params);
        return testsupport::OpenQpsqlSession(v.host, v.port, v.database, v.user, v.password);
    });
    const QString db = testsupport::CreateTargetDatabase("provider");
    TADOConnection c;
    // Only the provider name is swapped. The remaining values still describe the PostgreSQL
    // target, so PgConnectValuesFromParams accepts them.
    c.SetConnectionString(testsupport::TargetConnectionString(db).replace("MSDASQL.1", "TEST.PROVIDER"));
    c.Open();
    EXPECT_EQ(seenDatabase, db);
}

// --- the real SQL Server lane ----------------------------------------------------------

// The source string of the SQL Server MIG_TEST_MSSQL names; empty when it names none.
QString SqlServerLaneString() {
    const QString serverValues = QProcessEnvironment::systemEnvironment().value("MIG_TEST_MSSQL");
    if (serverValues.isEmpty()) return QString();
    const QStringList parts = serverValues.split(';');
    // A malformed value gives an empty string as well, and the calling test then skips. The
    // failure recorded here still counts, so a typing error shows up as a failed test and not as a
    // skipped one. A ";" inside the password makes a fifth part and ends up here.
    EXPECT_EQ(parts.size(), 4) << "MIG_TEST_MSSQL must be \"server,port;user;password;database\"";
    if (parts.size() != 4) return QString();
    return SourceString(parts[1], QuoteConnectionValue(parts[2]), parts[3], parts[0]);
}

// A macro because GTEST_SKIP returns from the function it stands in; in a helper function it would
// leave only the helper and the test would go on. It also declares the named string in the test's
// own scope.
#define SQL_SERVER_LANE_OR_SKIP(text)                                                                              \
    const QString text = SqlServerLaneString();                                                                   \
    if (text.isEmpty())                                                                                           \
        GTEST_SKIP() << "MIG_TEST_MSSQL is not set (\"server,port;user;password;database\"): no SQL Server to test";

TEST(SqlServerLane, ChineseTextSurvivesTheRoundTrip) {
    SQL_SERVER_LANE_OR_SKIP(text);
    TADOConnection c;
    c.SetConnectionString(text);
    c.Open();
    // A "#" table belongs to one session, so every statement on it has to run through this same
    // connection.
    c.Execute("IF OBJECT_ID('tempdb..#mig_probe') IS NOT NULL DROP TABLE #mig_probe");
    // The two columns store text differently: nvarchar holds Unicode, while varchar holds the code
    // page of its collation, here a Chinese one.
    c.Execute("create table #mig_probe (id int primary key, name nvarchar(60), kind varchar(60) COLLATE Chinese_PRC_CI_AS)");
    c.Execute(QString::fromUtf8("insert into #mig_probe values (1, N'分支机构', N'现金流量项目')"));
    // Sends the text as bound parameters instead of inside the statement. The empty Variant must
    // be stored as NULL, which is checked on row 2.
    c.GetSession().ExecuteParams("insert into #mig_probe values (?, ?, ?)",
                                 {Variant(2), Variant(QString::fromUtf8("往来单位")), Variant()});
    TADOQuery q(&c);
    // The lit column is never stored, so it tests the statement text and the reading of results
    // apart from the table's columns.
    q.SetSQL(QString::fromUtf8("select name, kind, N'往来单位' as lit from #mig_probe where id = 1"));
    q.Open();
    EXPECT_EQ(q.FieldByName("name")->AsString(), QString::fromUtf8("分支机构"));
    EXPECT_EQ(q.FieldByName("kind")->AsString(), QString::fromUtf8("现金流量项目"));
    EXPECT_EQ(q.FieldByName("lit")->AsString(), QString::fromUtf8("往来单位"));
    q.SetSQL("select name, kind from #mig_probe where id = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("name")->AsString(), QString::fromUtf8("往来单位"));
    EXPECT_TRUE(q.FieldByName("kind")->IsNull());
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { c.Execute("select * from no_such_table_here"); }, "no_such_table_here"));
}

// A failed statement carries the server's state and error number; a lock wait given up
// (SET LOCK_TIMEOUT, half the command time-out) is the server's 1222 and names the table.
TEST(SqlServerLane, FailuresCarryTheServersStateAndNumber) {
    SQL_SERVER_LANE_OR_SKIP(text);
    TADOConnection holder, c;
    holder.SetConnectionString(text);
    c.SetConnectionString(text);
    // With 2 s for the command the lock wait ends after 1 s, so the server's own error arrives
    // before the command time-out can cut in.
    c.SetCommandTimeout(2);
    holder.Open();
    c.Open();
    try {
        c.Execute("select * from no_such_table_here");
        ADD_FAILURE() << "no failure";
    } catch (const EDatabaseError& e) {
        // 42S02 and 208 are the ODBC state and the SQL Server number for an unknown table.
        EXPECT_EQ(e.SqlState(), QStringLiteral("42S02"));
        EXPECT_EQ(e.ServerError(), 208);
        EXPECT_EQ(ClassOf(e), TFailureClass::Record);
    }
    // "##" makes the table visible to both sessions. With a single "#" the second connection would
    // get error 208 instead of waiting for a lock.
    holder.Execute("IF OBJECT_ID('tempdb..##mig_lock_probe') IS NOT NULL DROP TABLE ##mig_lock_probe");
    holder.Execute("create table ##mig_lock_probe (id int)");
    // The insert stays uncommitted, so its row lock is held until the rollback, and a select at
    // the default isolation level has to wait for it.
    holder.BeginTrans();
    holder.Execute("insert into ##mig_lock_probe values (1)");
    try {
        TADOQuery q(&c);
        q.SetSQL("select id from ##mig_lock_probe");
        q.Open();
        ADD_FAILURE() << "the lock was not waited for";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ServerError(), 1222) << e.Message().toStdString();
        EXPECT_EQ(SideCauseOf(e), TSideCause::LockHeld);
        EXPECT_EQ(e.LockWaitTable(), QStringLiteral("##mig_lock_probe"));
    }
    holder.RollbackTrans();
}

// The source driver stack (QODBC, unixODBC, FreeTDS) takes the built text; with no server
// behind the address the driver's own complaint comes back.
TEST(SqlServerProvider, AnUnreachableServerRaisesTheDriversMessage) {
    TADOConnection c;
    // Port 1 on the local machine normally has no listener, so the connection is refused quickly.
    // No environment variable is needed, only the installed drivers.
    c.SetConnectionString(SourceString("sa", "x", "acc", "127.0.0.1,1"));
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { c.Open(); }, "Unable to connect"));
    // A failed Open() must not leave the connection marked as open.
    EXPECT_FALSE(c.Connected());
}

}  // namespace
