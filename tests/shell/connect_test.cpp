// The "连接" buttons against the test account sets: facts, failures, and what a failed
// read leaves behind.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data/odbc_provider.h"
#include "data/provider.h"
#include "data/pq_session.h"
#include "core/account_facts.h"
#include "core/connect_check.h"
#include "shell_test_support.h"
#include "silent_listener.h"
#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/recording_providers.h"
#include "support/standin.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

class ConnectTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test may leave its databases and fields changed
    // without putting them back. Only the loops inside a single test have to undo their own
    // changes.
    void SetUp() override {
        sets = AccountSets::Create(QStringLiteral("connect"));
        form = std::make_unique<TfrmVelmTrnToOrsk>(
            TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
        FillConnectionFields(*form, sets);
    }
    // An update that matches no row changes nothing and raises no error, so the option must
    // already exist under exactly this name. Both values are placed between quotes as they are and
    // must not contain a quote themselves. The two-argument arg() fills both markers in one pass,
    // so a %2 inside value would stay as it is.
    void SetSource(const QString& name, const QString& value) {
        testsupport::ExecSql(sets.source, QStringLiteral("update accoptions set OptionValue = '%1' where optionname = '%2'")
                                              .arg(value, name));
    }
    void SetTarget(const QString& name, const QString& value) {
        testsupport::ExecSql(sets.target,
                             QStringLiteral("update am_sysparam set datavalue = '%1' where name = '%2'").arg(value, name));
    }
    // The order is fixed, because tests compare the whole list: company system, subject lengths,
    // start month, then the two current terms. TargetLabels keeps the same order, which lets one
    // expectation of five empty strings serve both sides.
    QStringList SourceLabels() const {
        return {form->lblCorpName->text(), form->lblSubjectLev->text(), form->lblStart->text(),
                form->lblJXCTerm->text(), form->lblCWTerm->text()};
    }
    QStringList TargetLabels() const {
        return {form->lblCorpName2->text(), form->lblSubjectLev2->text(), form->lblStartTerm->text(),
                form->lblJXCTerm2->text(), form->lblCWTerm2->text()};
    }

    // The form is given a pointer to this store, so the store is declared first: members are
    // destroyed in reverse order, and the form goes before what it points to.
    MemorySecretStore secrets;
    AccountSets sets;
    std::unique_ptr<TfrmVelmTrnToOrsk> form;
};

}  // namespace

// The bracketed value [2013] must be shown as the 2013 system, and the two sides write months
// differently. The target's StartMonth of 01 comes out as 2024年1月 without the zero, while the
// source's start month keeps it as 2024年01月. The source is clicked first, so its box is the first
// in the list.
TEST_F(ConnectTest, BothSidesShowTheirFactsAndReportSuccess) {
    BoxRecorder boxes;
    SetSource(QStringLiteral("CROPID"), QStringLiteral("[2013]"));
    SetTarget(QStringLiteral("StartMonth"), QStringLiteral("01"));
    form->Button3Click();
    form->Button4Click();
    EXPECT_EQ(SourceLabels(), (QStringList{QStringLiteral("2013年会计制度"), QStringLiteral("4-2-2-2-0-0-0-0-0-0"),
                                           QStringLiteral("2024年01月"), QStringLiteral("2024年06月"),
                                           QStringLiteral("2024年06月")}));
    EXPECT_EQ(TargetLabels(),
              (QStringList{QStringLiteral("企业会计准则(使用2007年企业会计制度科目)"), QStringLiteral("4-2-2-2-0-0-0-0-0-0"),
                           QStringLiteral("2024年1月"), QStringLiteral("2024年6月"), QStringLiteral("2024年6月")}));
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("连接SQLServer成功!"), QStringLiteral("连接PGServer成功!")}));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("提示"));
    EXPECT_TRUE(form->Migration().adoSQLServer.Connected());
    EXPECT_TRUE(form->Migration().adoPG.Connected());
}

// The tool writes every date literal year-month-day; the session is told so on connecting,
// whatever the login's language would make of '2024-06-01'.
TEST_F(ConnectTest, TheSourceSessionReadsDatesYearMonthDay) {
    // The first pair of clicks shows that both sides connect before anything is recorded. The
    // recording providers are put in only afterwards, so the connect that is examined is the
    // second one.
    BoxRecorder boxes;
    form->Button3Click();
    form->Button4Click();
    testsupport::RecordedStatements source;
    testsupport::RecordedStatements target;
    testsupport::RecordingProviders providers(form->Migration(), &source, &target);
    // Drops whatever has been recorded so far, so that index 0 is the first statement of the next
    // connect. The date format has to be that first statement: anything sent ahead of it would
    // still be read under the login's own setting.
    source.commands.clear();
    form->Button3Click();
    // value(0) gives an empty string when nothing was recorded, so the test then fails with a
    // readable difference instead of reading past the end of the list.
    EXPECT_EQ(source.commands.value(0), QStringLiteral("SET DATEFORMAT ymd"));
}

// The facts are read in order and shown as they come. With SC7LENGTH deleted, the company system
// is already on the form when the subject lengths fail, and it stays there although the connection
// is closed. The code 7 has no caption of its own and is therefore shown as the bare value.
TEST_F(ConnectTest, MissingSubjectLengthLeavesTheConnectionClosedAndOnlyTheFactsBeforeIt) {
    BoxRecorder boxes;
    testsupport::ExecSql(sets.source, QStringLiteral("delete from accoptions where optionname = 'SC7LENGTH'"));
    SetSource(QStringLiteral("CROPID"), QStringLiteral("7"));
    // A leftover text makes the later check mean something: an empty label can then only come from
    // the connect clearing it.
    form->lblSubjectLev->setText(QStringLiteral("old"));
    form->Button3Click();
    EXPECT_EQ(form->lblCorpName->text(), QStringLiteral("7"));
    EXPECT_EQ(form->lblSubjectLev->text(), QString());   // cleared by the connect, never refilled
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("连接SQLServer失败:账套选项SC7LENGTH不存在!"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(form->Migration().adoSQLServer.Connected());

    // The target is connected first, so the refusal that follows can only be about the source. The
    // recorder keeps adding boxes until it is cleared, and clearing it here leaves just the one
    // from the next button.
    form->Button4Click();
    boxes.boxes.clear();
    form->btnNextClick();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接源账套数据库!")});
    EXPECT_EQ(form->CurStep(), 1);
}

// Connects once successfully so that the labels hold facts, then fails on a database that does not
// exist. Without the first connect, empty labels at the end would prove nothing.
TEST_F(ConnectTest, FailedOpenShowsTheDriverMessageAndClearsThatSide) {
    BoxRecorder boxes;
    form->Button4Click();
    ASSERT_FALSE(form->lblCorpName2->text().isEmpty());
    form->edtPGDBName->setText(QStringLiteral("no_such_database"));
    // The semicolon is there because it separates the entries of a connection string, so a
    // password containing one is the hard case for keeping it out of the message. Only the part
    // before the semicolon is searched for, which also catches a password that was cut there.
    form->edtPGPassword->setText(QStringLiteral("s3cr3t;x"));
    form->Button4Click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(QStringLiteral("连接PGServer失败:"))) << qPrintable(boxes.boxes[1].text);
    EXPECT_TRUE(boxes.boxes[1].text.contains(QStringLiteral("no_such_database")));
    EXPECT_FALSE(boxes.boxes[1].text.contains(QStringLiteral("s3cr3t")));
    EXPECT_EQ(boxes.boxes[1].caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes.boxes[1].icon, TMessageIcon::Error);
    // Five empty strings, one for each label: a failed open must also remove the facts left by the
    // earlier successful connect, or the user would read them as belonging to the new database.
    EXPECT_EQ(TargetLabels(), QStringList(5, QString()));
    EXPECT_FALSE(form->Migration().adoPG.Connected());
}

// Whatever stops a side between opening and its last fact is that side's failed connection,
// in words the user can act on where the cause is known; the side is left closed.
TEST_F(ConnectTest, EveryFailureBeforeTheLastFactIsAFailedConnection) {
    // One table row is one way to fail, on either side. The roles in it are removed with drop
    // owned first, because PostgreSQL refuses to drop a role that still holds granted rights. In
    // the last row the settings table exists but is empty, so the box names CompanyKind.
    struct Case {
        const char* name;
        bool source;
        const char* breakSql;     // on that side's database
        const char* restoreSql;
        const char* login;        // nullptr: the fixture's
        const char* box;
    } cases[] = {
        {"source without settings table", true, "alter table accoptions rename to accoptions_gone",
         "alter table accoptions_gone rename to accoptions", nullptr,
         "连接SQLServer失败:该数据库不是账套数据库(没有accoptions表)。"},
        {"target without settings table", false, "alter table am_sysparam rename to am_sysparam_gone",
         "alter table am_sysparam_gone rename to am_sysparam", nullptr,
         "连接PGServer失败:该数据库不是账套数据库(没有am_sysparam表)。"},
        // A login that may read every table of the account set but the settings.
        {"source login without rights on the settings", true,
         "create role connect_noread_src login; grant select on all tables in schema dbo to connect_noread_src; "
         "revoke select on accoptions from connect_noread_src",
         "drop owned by connect_noread_src; drop role connect_noread_src", "connect_noread_src",
         "连接SQLServer失败:登录名connect_noread_src没有读取accoptions表的权限。"},
        {"target login without rights on the settings", false,
         "create role connect_noread login; grant select on all tables in schema public to connect_noread; "
         "revoke select on am_sysparam from connect_noread",
         "drop owned by connect_noread; drop role connect_noread", "connect_noread",
         "连接PGServer失败:登录名connect_noread没有读取am_sysparam表的权限。"},
        {"target settings empty", false,
         "create table am_sysparam_kept as select * from am_sysparam; delete from am_sysparam",
         "insert into am_sysparam select * from am_sysparam_kept; drop table am_sysparam_kept", nullptr,
         "连接PGServer失败:账套选项CompanyKind不存在!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        // Break and restore must run on the same database, so it is chosen once per row. The login
        // field, the button, the labels and the connection below are picked by the same flag.
        const QString& database = c.source ? sets.source : sets.target;
        testsupport::ExecSql(database, QString::fromUtf8(c.breakSql));
        if (c.login) (c.source ? form->edtSQLLogin : form->edtPGLogin)->setText(QString::fromUtf8(c.login));
        c.source ? form->Button3Click() : form->Button4Click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.box)) << qPrintable(boxes.boxes[0].text);
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(boxes.boxes[0].icon, TMessageIcon::Error);
        EXPECT_EQ(c.source ? SourceLabels() : TargetLabels(), QStringList(5, QString()));
        EXPECT_FALSE((c.source ? form->Migration().adoSQLServer : form->Migration().adoPG).Connected());
        // Puts the fixture's login back into the fields before the row's role is dropped;
        // otherwise the next row would try to connect with a login that no longer exists.
        FillConnectionFields(*form, sets);
        testsupport::ExecSql(database, QString::fromUtf8(c.restoreSql));
    }
    // Each case was undone: both sides connect again.
    BoxRecorder boxes;
    // A restore statement that did not fully undo its break would show up here as a failure box.
    form->Button3Click();
    form->Button4Click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("连接SQLServer成功!"), QStringLiteral("连接PGServer成功!")}));
}

// A server that takes the connection and never answers is given up on after the connect
// time-out, on both sides, with the driver's words: the window must not hang on it.
TEST_F(ConnectTest, ASilentServerIsGivenUpOnBothSides) {
    // The real source driver (ODBC and FreeTDS) in place of the stand-in, for this test only.
    data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), &data::OpenOdbcSessionFromParams);
    struct StandInBack {
        ~StandInBack() { testsupport::InstallSourceStandIn(); }
    } standInBack;
    // The shipped values are checked before they are overwritten below, since afterwards the test
    // could no longer see them.
    EXPECT_EQ(form->Migration().adoSQLServer.ConnectionTimeout(), 15);
    EXPECT_EQ(form->Migration().adoPG.ConnectionTimeout(), 15);
    // Shorter than shipped, to keep the test quick (libpq waits at least 2 s).
    form->Migration().adoSQLServer.SetConnectionTimeout(2);
    form->Migration().adoPG.SetConnectionTimeout(2);

    // One listener serves both sides. Source and target fields are pointed at the same address and
    // port, so the counters read at the end cover the two clients together.
    SilentListener server(30);
    form->edtSQLServerName->setText(QStringLiteral("127.0.0.1"));
    form->seSQLPort->setValue(server.Port());
    form->edtPGServerName->setText(QStringLiteral("127.0.0.1"));
    form->sePGPort->setValue(server.Port());
    BoxRecorder boxes;
    form->Button3Click();
    form->Button4Click();
    // Stopped before its counters are read, so the numbers compared below no longer change.
    server.Stop();

    ASSERT_EQ(boxes.boxes.size(), 2u);
    // In click order, source first, so the index of a prefix is also the index of its box.
    const QString prefixes[] = {QStringLiteral("连接SQLServer失败:"), QStringLiteral("连接PGServer失败:")};
    for (size_t i = 0; i < 2; ++i) {
        const ShownBox& box = boxes.boxes[i];
        EXPECT_TRUE(box.text.startsWith(prefixes[i])) << qPrintable(box.text);
        // FreeTDS and libpq both say so, after the sentence.
        EXPECT_TRUE(box.text.startsWith(prefixes[i] + QStringLiteral("服务器127.0.0.1(端口%1)在连接时限内没有应答: ")
                                                          .arg(server.Port())))
            << qPrintable(box.text);
        // The driver's own text must still follow the sentence. The comparison ignores case
        // because two different drivers supply these words.
        EXPECT_TRUE(box.text.contains(QStringLiteral("timeout expired"), Qt::CaseInsensitive)) << qPrintable(box.text);
        EXPECT_EQ(box.caption, QStringLiteral("错误"));
        EXPECT_EQ(box.icon, TMessageIcon::Error);
    }
    EXPECT_FALSE(form->Migration().adoSQLServer.Connected());
    EXPECT_FALSE(form->Migration().adoPG.Connected());
    // Both clients reached the server and hung up by themselves, none waited for the listener.
    EXPECT_GE(server.Accepted(), 2);
    // Together with the next line this shows that the time-out ended the waiting: had the listener
    // dropped a connection itself, a client could have returned without its own limit working. The
    // client count is compared with Accepted() and not with 2, since a driver may connect more
    // than once.
    EXPECT_EQ(server.DroppedByUs(), 0);
    EXPECT_EQ(server.HungUpByClient(), server.Accepted());
}

namespace {

// A port of 127.0.0.1 that nothing listens on: taken from the system and let go again.
int ClosedPort() {
    // The zeroed address leaves the port at 0, which asks the system to choose a free one;
    // getsockname then reads back which it was. listen() is never called, so a later connection
    // attempt to that port is refused at once instead of waiting.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    ::close(fd);
    // The address holds the port in network byte order. Port 5432 is 0x1538; read without ntohs on
    // a little-endian machine it would come out as 0x3815, or 14357.
    return ntohs(address.sin_port);
}

// The test cluster trusts every login; this one role must give its password over TCP, for
// as long as the object lives.
class PasswordForRole {
public:
    explicit PasswordForRole(const QString& role) : file_(HbaPath()) {
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read pg_hba.conf");
        kept_ = f.readAll();
        f.close();
        Write(QStringLiteral("host all %1 127.0.0.1/32 scram-sha-256\n").arg(role).toUtf8() + kept_);
    }
    // Writes the original bytes back and has the server reload them, so the role's password rule
    // ends with the object.
    ~PasswordForRole() { Write(kept_); }
    // Copying is ruled out because a second object would also write the old file back when it is
    // destroyed, possibly while the first one still needs its rule.
    PasswordForRole(const PasswordForRole&) = delete;
    PasswordForRole& operator=(const PasswordForRole&) = delete;

private:
    static QString HbaPath() { return testsupport::PgCluster::Instance().SocketDir() + QStringLiteral("/data/pg_hba.conf"); }
    // Replaces the whole file and then asks the server to reload it. pg_reload_conf only sends a
    // signal, so the new rules may not be in force yet when this returns; a caller that depends on
    // them has to wait until it sees their effect.
    void Write(const QByteArray& content) {
        QFile f(file_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            throw std::runtime_error("cannot write pg_hba.conf");
        // Closing flushes QFile's buffer. It must come before the reload, or the server could read
        // a file that is still incomplete.
        f.close();
        testsupport::ExecSql(QStringLiteral("postgres"), QStringLiteral("select pg_reload_conf()"));
    }
    QString file_;
    QByteArray kept_;
};

}  // namespace

// What the run will need of the target is asked at "连接": each right or state it lacks is
// told by name, the side stays unconnected, "下一步" refuses, and nothing is written.
TEST_F(ConnectTest, WhatTheRunNeedsOfTheTargetIsToldAtConnect) {
    // Serves only as a marker and is recognised by its address, not its text. Table rows must
    // therefore use this variable itself; another literal with the same characters would not
    // reliably match.
    const char* const kTables = "<tables>";   // the sentence naming the account set's tables
    // Several rights may be missing at once, and the box then lists a sentence for each, in a
    // fixed order. PostgreSQL lets everyone execute new functions by default, so the sentence on
    // EXECUTE turns up only in the row that revokes this from public. A member of postgres gets
    // its rights through that role, which is why the key table row revokes UPDATE from postgres
    // and not from the login.
    struct Case {
        const char* name;
        const char* breakSql;     // on the target database; %1 is its name
        const char* restoreSql;   // likewise
        const char* login;        // nullptr: the fixture's
        std::vector<const char*> sentences;   // in the order they are told; empty: connects
    } cases[] = {
        {"a login that may only read", "create role cn_select login; grant select on all tables in schema public to cn_select",
         "drop owned by cn_select; drop role cn_select", "cn_select",
         {"登录名cn_select没有写入as_tablekeys表的权限(INSERT、UPDATE、DELETE)。", kTables,
          "登录名cn_select没有在模式public中创建对象的权限(CREATE)。",
          "登录名cn_select不是角色postgres的成员,不能把导入创建的函数交给postgres。"}},
        {"a login that may write tables but not create",
         "create role cn_nocreate login; grant select, insert, update, delete on all tables in schema public to cn_nocreate",
         "drop owned by cn_nocreate; drop role cn_nocreate", "cn_nocreate",
         {"登录名cn_nocreate没有在模式public中创建对象的权限(CREATE)。",
          "登录名cn_nocreate不是角色postgres的成员,不能把导入创建的函数交给postgres。"}},
        {"a login that may write and create but is no member of postgres",
         "create role cn_nomember login; grant select, insert, update, delete on all tables in schema public to "
         "cn_nomember; grant create on schema public to cn_nomember",
         "drop owned by cn_nomember; drop role cn_nomember", "cn_nomember",
         {"登录名cn_nomember不是角色postgres的成员,不能把导入创建的函数交给postgres。"}},
        {"a login lacking one right on the key table",
         "create role cn_keys login; grant postgres to cn_keys; revoke update on as_tablekeys from postgres",
         "grant update on as_tablekeys to postgres; drop owned by cn_keys; drop role cn_keys", "cn_keys",
         {"登录名cn_keys没有写入as_tablekeys表的权限(UPDATE)。"}},
        {"a login that may not run the key procedure",
         "create role cn_noexec login; grant select, insert, update, delete on all tables in schema public to cn_noexec; "
         "grant create on schema public to cn_noexec; revoke execute on all functions in schema public from public",
         "grant execute on all functions in schema public to public; drop owned by cn_noexec; drop role cn_noexec",
         "cn_noexec",
         {"登录名cn_noexec没有执行存储过程ag_getnewkey的权限(EXECUTE)。",
          "登录名cn_noexec不是角色postgres的成员,不能把导入创建的函数交给postgres。"}},
        // It may hand the functions to postgres, but a second run could not replace them.
        {"a member of postgres that does not inherit its rights",
         "create role cn_noinherit login noinherit; grant postgres to cn_noinherit; "
         "grant select, insert, update, delete on all tables in schema public to cn_noinherit; "
         "grant create on schema public to cn_noinherit",
         "drop owned by cn_noinherit; drop role cn_noinherit", "cn_noinherit",
         {"登录名cn_noinherit是角色postgres的成员但不继承它的权限(NOINHERIT),不能替换导入创建的函数。"}},
        // The tables are there, but the login cannot see them: told as such, not as no account set.
        {"a login without USAGE on public",
         "create role cn_nousage login; revoke usage on schema public from public",
         "grant usage on schema public to public; drop owned by cn_nousage; drop role cn_nousage", "cn_nousage",
         {"登录名cn_nousage没有使用模式public的权限(USAGE),看不到账套的表。"}},
        {"a read-only database", "alter database %1 set default_transaction_read_only = on",
         "alter database %1 reset default_transaction_read_only", nullptr,
         {"目标数据库是只读的(default_transaction_read_only),不能写入。"}},
        {"a member of postgres has all it needs", "create role cn_member login; grant postgres to cn_member",
         "drop owned by cn_member; drop role cn_member", "cn_member", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        // Taken before the break, so the comparison at the end of the row covers two things: the
        // connect wrote nothing to the tables, and the restore brought back what the break had
        // changed.
        const QList<QStringList> before = testsupport::DumpTables(sets.target, QStringLiteral("public"));
        // replace() fills in the database name where %1 occurs and leaves the other statements as
        // they are, while arg() would warn about a missing marker. The break has to come before
        // the click: a default set with alter database applies only to sessions opened later.
        testsupport::ExecSql(sets.target, QString::fromUtf8(c.breakSql).replace(QStringLiteral("%1"), sets.target));
        if (c.login) form->edtPGLogin->setText(QString::fromUtf8(c.login));
        // The source is connected in each row as well, so that its box is at index 0, the target's
        // at index 1, and the next button has only the target left to complain about.
        form->Button3Click();
        form->Button4Click();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        const ShownBox& box = boxes.boxes[1];
        if (c.sentences.empty()) {
            EXPECT_EQ(box.text, QStringLiteral("连接PGServer成功!"));
            EXPECT_TRUE(form->Migration().adoPG.Connected());
        } else {
            // Anchored at both ends, so an extra, missing or reordered sentence fails the match.
            // The fixed sentences are escaped because they contain brackets and dots. Only the
            // tables sentence is loose: it accepts a list such as goods、client, with or without an
            // ending like 等9个表, since the list depends on the account set.
            QString pattern = QStringLiteral("^") + QRegularExpression::escape(QStringLiteral("连接PGServer失败:"));
            for (const char* sentence : c.sentences)
                pattern += sentence == kTables
                               ? QStringLiteral("登录名%1没有写入账套表[a-z_、]+(等\\d+个表)?的权限\\(INSERT、UPDATE、DELETE\\)。")
                                     .arg(QString::fromUtf8(c.login))
                               : QRegularExpression::escape(QString::fromUtf8(sentence));
            EXPECT_TRUE(QRegularExpression(pattern + QLatin1Char('$')).match(box.text).hasMatch())
                << qPrintable(box.text);
            EXPECT_EQ(box.caption, QStringLiteral("错误"));
            EXPECT_EQ(TargetLabels(), QStringList(5, QString()));
            EXPECT_FALSE(form->Migration().adoPG.Connected());
            // The run cannot start.
            boxes.boxes.clear();
            // Failing to connect must also hold the user on the first step. The source is
            // connected at this point, so the box has to name the target.
            form->btnNextClick();
            EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接目标套数据库!")});
            EXPECT_EQ(form->CurStep(), 1);
        }
        // After the row that succeeds the target is still open under that row's login. The session
        // is closed before the role is dropped and the rights are restored.
        form->Migration().CloseTarget();
        FillConnectionFields(*form, sets);
        testsupport::ExecSql(sets.target, QString::fromUtf8(c.restoreSql).replace(QStringLiteral("%1"), sets.target));
        EXPECT_EQ(testsupport::DumpTables(sets.target, QStringLiteral("public")), before);
    }
}

// What the run needs of the source login (reading the kinds' tables, creating a function in dbo
// and temporary tables) is told at "连接", before anything is written, and the check itself
// leaves nothing in the source.
TEST_F(ConnectTest, WhatTheRunNeedsOfTheSourceIsToldAtConnect) {
    // Unlike the target's table, each row here has its own login and expects at most one sentence,
    // so the box can be compared as plain text. The row without CREATE TEMPORARY revokes that
    // right from public, because PostgreSQL grants it to everyone by default and a revoke from the
    // one login would change nothing.
    struct Case {
        const char* name;
        const char* breakSql;     // on the source database; %1 is its name
        const char* restoreSql;   // likewise
        const char* login;
        const char* sentences;    // nullptr: connects
    } cases[] = {
        {"a login that may read but not create",
         "create role cs_read login; grant select on all tables in schema dbo to cs_read",
         "drop owned by cs_read; drop role cs_read", "cs_read",
         "登录名cs_read没有在源账套中创建函数的权限(CREATE FUNCTION)。"},
        {"a login that may not read two of the kinds' tables",
         "create role cs_part login; grant select on all tables in schema dbo to cs_part; "
         "revoke select on goods, client from cs_part; grant create on schema dbo to cs_part",
         "drop owned by cs_part; drop role cs_part", "cs_part",
         "登录名cs_part没有读取源账套表goods、client的权限(SELECT)。"},
        {"a login that may not create temporary tables",
         "create role cs_notemp login; grant select on all tables in schema dbo to cs_notemp; "
         "grant create on schema dbo to cs_notemp; revoke temporary on database %1 from public",
         "grant temporary on database %1 to public; drop owned by cs_notemp; drop role cs_notemp", "cs_notemp",
         "登录名cs_notemp没有在源账套中创建临时表的权限。"},
        {"a login that may read and create has all it needs",
         "create role cs_all login; grant select on all tables in schema dbo to cs_all; "
         "grant create on schema dbo to cs_all",
         "drop owned by cs_all; drop role cs_all", "cs_all", nullptr},
    };
    // Lists the function names in dbo, sorted so that two readings can be compared. The table dump
    // does not cover functions, so one left behind by the check would go unnoticed without this
    // query; an overload of an existing name would show as an additional row.
    const QString functions =
        QStringLiteral("select p.proname from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                       "where n.nspname = 'dbo' order by 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        const QList<QStringList> before = testsupport::DumpTables(sets.source, QStringLiteral("dbo"));
        const QList<QStringList> functionsBefore = testsupport::QueryRows(sets.source, functions);
        testsupport::ExecSql(sets.source, QString::fromUtf8(c.breakSql).replace(QStringLiteral("%1"), sets.source));
        form->edtSQLLogin->setText(QString::fromUtf8(c.login));
        form->Button3Click();
        // The target is connected with its normal login, so the refusal of the next button below
        // can only come from the source.
        form->Button4Click();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        const ShownBox& box = boxes.boxes[0];
        if (!c.sentences) {
            EXPECT_EQ(box.text, QStringLiteral("连接SQLServer成功!"));
            EXPECT_TRUE(form->Migration().adoSQLServer.Connected());
        } else {
            EXPECT_EQ(box.text, QStringLiteral("连接SQLServer失败:") + QString::fromUtf8(c.sentences));
            EXPECT_EQ(box.caption, QStringLiteral("错误"));
            EXPECT_EQ(SourceLabels(), QStringList(5, QString()));
            EXPECT_FALSE(form->Migration().adoSQLServer.Connected());
            // The run cannot start.
            boxes.boxes.clear();
            form->btnNextClick();
            EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接源账套数据库!")});
            EXPECT_EQ(form->CurStep(), 1);
        }
        // Both sides are closed before the restore, so that no session of the row's login is open
        // when its role is dropped.
        form->Migration().CloseSource();
        form->Migration().CloseTarget();
        FillConnectionFields(*form, sets);
        testsupport::ExecSql(sets.source, QString::fromUtf8(c.restoreSql).replace(QStringLiteral("%1"), sets.source));
        EXPECT_EQ(testsupport::DumpTables(sets.source, QStringLiteral("dbo")), before);
        // The check may try things out to learn whether the login can create a function, but
        // nothing of that may remain, neither after a refusal nor after a success.
        EXPECT_EQ(testsupport::QueryRows(sets.source, functions), functionsBefore);
    }
}

// A table another session holds locked is told at "连接", by its name, after a short wait: the
// settings table as well as a table a kind reads. The source stays closed, and the session's
// lock wait is the run's again for the next try.
TEST_F(ConnectTest, ASourceTableHeldLockedIsToldAtConnect) {
    // goods stands for the tables a kind reads, accoptions for the settings, which the connect
    // needs for its facts. Both must lead to the same sentence with the table's name in it.
    for (const char* table : {"goods", "accoptions"}) {
        SCOPED_TRACE(table);
        data::TADOConnection holder;
        holder.SetConnectionString(testsupport::TargetConnectionString(sets.source));
        holder.Open();
        // The lock lasts until the transaction ends, so the transaction stays open while the
        // button is clicked. Access exclusive is the one PostgreSQL lock mode that also blocks a
        // plain select.
        holder.Execute(QStringLiteral("begin"));
        holder.Execute(QStringLiteral("lock table dbo.%1 in access exclusive mode").arg(QLatin1String(table)));
        BoxRecorder boxes;
        form->Button3Click();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("连接SQLServer失败:源账套的表%1被另一个会话锁定,等待超时!")
                                                 .arg(QLatin1String(table))});
        EXPECT_FALSE(form->Migration().adoSQLServer.Connected());
        // Releases the lock. The same form then tries again, which shows that the failed attempt
        // left nothing behind that prevents a connect.
        holder.Execute(QStringLiteral("rollback"));
        boxes.boxes.clear();
        form->Button3Click();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("连接SQLServer成功!")});
        // Asked through the form's own source connection, because lock_timeout belongs to a
        // session. pg_settings gives it in milliseconds, so 30000 is 30 seconds; a shorter wait
        // left over from the check would show here.
        EXPECT_EQ(form->Migration().NewSourceQuery(QStringLiteral("select setting from pg_settings where name = 'lock_timeout'"), true)
                      ->Fields(0)
                      ->AsString(),
                  QStringLiteral("30000"));
        form->Migration().CloseSource();
    }
}

// The connection failures a user can mend are told in words, the driver's text after them.
TEST_F(ConnectTest, KnownConnectionFailuresAreToldInWords) {
    testsupport::ExecSql(sets.target, QStringLiteral("create role cn_pw login password 'right'"));
    // Declared before the password rule and therefore destroyed after it: first the rule file is
    // put back, then the role is dropped. Roles belong to the whole cluster, so one left over
    // would make the create role statement fail on a later run against it.
    struct DropRole {
        QString database;
        ~DropRole() { testsupport::ExecSql(database, QStringLiteral("drop role cn_pw")); }
    } dropRole{sets.target};
    PasswordForRole password(QStringLiteral("cn_pw"));
    // The server reads its rules again when it gets to it: until it asks the role for its password.
    const auto& cluster = testsupport::PgCluster::Instance();
    // Tries a wrong password until it is refused. While the old rules still apply the open
    // succeeds and the loop goes on; state 28P01, invalid password, shows that the new rule is in
    // force. After 300 pauses of 10 ms, at least 3 seconds, the test gives up.
    for (int attempt = 0;; ++attempt) {
        try {
            data::OpenPqSession(cluster.Host(), cluster.Port(), sets.target, QStringLiteral("cn_pw"),
                                QStringLiteral("wrong"));
        } catch (const data::EDatabaseError& e) {
            if (e.SqlState() == QLatin1String("28P01")) break;
        }
        ASSERT_LT(attempt, 300) << "the server never asked cn_pw for its password";
        QThread::msleep(10);
    }
    const int closedPort = ClosedPort();
    // The change to the fields is a function, run only when its row's turn comes, because the
    // fields are filled afresh after each row. The sentence is a QString and not a literal since
    // two rows build the port number into it.
    struct Case {
        const char* name;
        bool source;              // through the source's real driver (ODBC and FreeTDS)
        std::function<void()> set;
        QString sentence;
        const char* driverWords;  // part of the driver's text that follows the sentence
    };
    const std::vector<Case> cases = {
        {"wrong password", false,
         [&] {
             form->edtPGLogin->setText(QStringLiteral("cn_pw"));
             form->edtPGPassword->setText(QStringLiteral("wrong"));
         },
         QStringLiteral("登录名cn_pw的密码不正确"), "password authentication failed"},
        {"unknown login", false, [&] { form->edtPGLogin->setText(QStringLiteral("cn_nobody")); },
         QStringLiteral("服务器不接受登录名cn_nobody(登录名不存在、密码不正确或不允许从本机登录)"), "cn_nobody"},
        {"unknown database", false, [&] { form->edtPGDBName->setText(QStringLiteral("cn_no_such_database")); },
         QStringLiteral("数据库cn_no_such_database不存在"), "cn_no_such_database"},
        {"unknown host", false, [&] { form->edtPGServerName->setText(QStringLiteral("cn-no-such-host.invalid")); },
         QStringLiteral("找不到服务器cn-no-such-host.invalid(无法解析这个名称)"), "cn-no-such-host.invalid"},
        {"refused port", false, [&] { form->sePGPort->setValue(closedPort); },
         QStringLiteral("不能连接到服务器127.0.0.1(端口%1):服务器没有运行、端口不对或被防火墙阻挡").arg(closedPort),
         "Connection refused"},
        {"source on a refused port", true, [&] { form->seSQLPort->setValue(closedPort); },
         QStringLiteral("不能连接到服务器127.0.0.1(端口%1):服务器没有运行、端口不对或被防火墙阻挡").arg(closedPort),
         "Adaptive Server is unavailable"},
        {"source on an unknown host", true,
         [&] { form->edtSQLServerName->setText(QStringLiteral("cn-no-such-host.invalid")); },
         QStringLiteral("找不到服务器cn-no-such-host.invalid(无法解析这个名称)"), "Unknown host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.source) data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), &data::OpenOdbcSessionFromParams);
        struct StandInBack {
            ~StandInBack() { testsupport::InstallSourceStandIn(); }
        } standInBack;
        BoxRecorder boxes;
        c.set();
        c.source ? form->Button3Click() : form->Button4Click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const QString prefix = c.source ? QStringLiteral("连接SQLServer失败:") : QStringLiteral("连接PGServer失败:");
        // The trailing colon and space are part of the check: the sentence must end exactly there,
        // with the driver's text after it.
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(prefix + c.sentence + QStringLiteral(": ")))
            << qPrintable(boxes.boxes[0].text);
        EXPECT_TRUE(boxes.boxes[0].text.contains(QString::fromUtf8(c.driverWords))) << qPrintable(boxes.boxes[0].text);
        // The session's own words for a refused login, not the verbose ones the state was read from.
        EXPECT_FALSE(boxes.boxes[0].text.contains(QStringLiteral("LOCATION"))) << qPrintable(boxes.boxes[0].text);
        // In libpq's verbose form the state follows the severity, as in "FATAL:  28P01: password
        // authentication failed", and this pattern finds it. The normal form, "FATAL:  password
        // authentication failed", has no five capitals or digits followed by a colon and does not
        // match.
        EXPECT_FALSE(boxes.boxes[0].text.contains(QRegularExpression(QStringLiteral(":  [0-9A-Z]{5}: "))))
            << qPrintable(boxes.boxes[0].text);
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
        EXPECT_FALSE((c.source ? form->Migration().adoSQLServer : form->Migration().adoPG).Connected());
        FillConnectionFields(*form, sets);
    }
    // The right password lets the role in: the case above failed for the password alone.
    BoxRecorder boxes;
    form->edtPGLogin->setText(QStringLiteral("cn_pw"));
    form->edtPGPassword->setText(QStringLiteral("right"));
    // The password alone is not enough for a successful connect: the target check also wants the
    // rights to write, create and hand functions to postgres, and membership in postgres brings
    // them all.
    testsupport::ExecSql(sets.target, QStringLiteral("grant postgres to cn_pw"));
    form->Button4Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("连接PGServer成功!")});
    // The session is ended first, then the membership is withdrawn, so the role is back to its
    // initial state before the objects above restore the rules and drop it.
    form->Migration().CloseTarget();
    testsupport::ExecSql(sets.target, QStringLiteral("revoke postgres from cn_pw"));
}

// The value is present but cannot be converted, so the failure comes while the facts are being
// read. The start month, read earlier, stays on the form; the term that depends on PosMonth stays
// empty, and the side is closed as after any other failure.
TEST_F(ConnectTest, TargetMonthThatIsNotANumberRaisesTheConversionError) {
    BoxRecorder boxes;
    SetTarget(QStringLiteral("PosMonth"), QStringLiteral("six"));
    form->Button4Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("连接PGServer失败:"))) << qPrintable(boxes.boxes[0].text);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("six"))) << qPrintable(boxes.boxes[0].text);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(form->lblStartTerm->text(), QStringLiteral("2024年1月"));
    EXPECT_EQ(form->lblJXCTerm2->text(), QString());
    EXPECT_FALSE(form->Migration().adoPG.Connected());
}

// Source and target codes have separate tables. A code without an entry is returned unchanged, as
// with 7 and 99. Codes are compared without trimming, so " 2" is not taken for 2, while the
// bracketed [2013] has the same caption as 2013.
TEST(AccountFacts, CorpCaptionsFollowTheirTables) {
    const struct {
        QString (*fn)(const QString&);
        const char* value;
        const char* caption;
    } cases[] = {
        {&SourceCorpCaption, "0", "2001年会计制度"},   {&SourceCorpCaption, "1", "小企业会计制度"},
        {&SourceCorpCaption, "2", "2006年会计准则"},   {&SourceCorpCaption, "3", "1993年会计制度"},
        {&SourceCorpCaption, "2013", "2013年会计制度"}, {&SourceCorpCaption, "[2013]", "2013年会计制度"},
        {&SourceCorpCaption, "7", "7"},                {&SourceCorpCaption, " 2", " 2"},
        {&TargetCorpCaption, "13", "企业会计准则(使用2007年企业会计制度科目)"},
        {&TargetCorpCaption, "15", "小企业会计准则(使用2013年小企业会计准则)"},
        {&TargetCorpCaption, "12", "非赢利制度"},       {&TargetCorpCaption, "19", "政府会计制度"},
        {&TargetCorpCaption, "99", "99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.value)), QString::fromUtf8(c.caption)) << c.value;
}

// Works on TMigrationBase directly, without a form, so both connections have to be opened here
// first. A setting that exists with a null value reads as an empty string; only a missing row
// raises the error, and that error repeats the name it was asked for.
TEST(AccountSettings, ExactlyOneRowOrTheNamedError) {
    AccountSets sets = AccountSets::Create(QStringLiteral("settings"));
    TMigrationBase base;
    base.adoPG.SetConnectionString(testsupport::TargetConnectionString(sets.target));
    base.adoPG.Open();
    base.adoSQLServer.SetConnectionString(testsupport::SourceConnectionString(sets.source));
    base.adoSQLServer.Open();
    EXPECT_EQ(base.GetTargetParam(QStringLiteral("MainVer")), QStringLiteral("10"));
    EXPECT_EQ(base.GetSourceOption(QStringLiteral("MAINVER")), QStringLiteral("8"));
    testsupport::ExecSql(sets.target, QStringLiteral("insert into am_sysparam values ('it''s', null)"));
    EXPECT_EQ(base.GetTargetParam(QStringLiteral("it's")), QString());   // a quote in the name is data
    // The second name would turn the condition into one that is true for all rows if it were
    // pasted into the SQL text. Raising the named error shows that it was compared as a plain
    // value and found no row.
    for (const QString& name : {QStringLiteral("nope"), QStringLiteral("x' or '1'='1")}) {
        try {
            base.GetTargetParam(name);
            ADD_FAILURE() << "no error for " << qPrintable(name);
        } catch (const data::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("账套选项") + name + QStringLiteral("不存在!"));
        }
    }
}

// SQL Server refuses the login (18456, state 28000) when the database it names cannot be opened,
// and says why in a later record (4060): the user reads that the database is missing, as
// PostgreSQL's own 3D000 says it on the target.
TEST(ConnectFailureSentence, AMissingDatabaseIsToldAsSuchOnBothSides) {
    // Login and database are the third and fourth values; they are what the expected sentences
    // repeat.
    const core::ConnectPlace place{QStringLiteral("db1"), QStringLiteral("1433"), QStringLiteral("sa"),
                                   QStringLiteral("acc_missing")};
    // The first and last rows share state 28000 and differ only in the number: 4060 must give the
    // missing database, 18456 the refused login. The number therefore has to be looked at before
    // the state settles the sentence. PostgreSQL's row carries number 0 and is recognised by its
    // state alone.
    struct Case {
        const char* name;
        const char* state;
        int number;
        QString sentence;
    } cases[] = {
        {"SQL Server's refused login for a database it cannot open", "28000", 4060,
         QStringLiteral("数据库acc_missing不存在")},
        {"PostgreSQL's missing database", "3D000", 0, QStringLiteral("数据库acc_missing不存在")},
        {"SQL Server's refused login alone", "28000", 18456,
         QStringLiteral("服务器不接受登录名sa(登录名不存在、密码不正确或不允许从本机登录)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand, so no server is needed. The words passed as the message must come out
        // unchanged after the sentence, separated by a colon and a space.
        const data::EDatabaseError failure(QStringLiteral("driver words"), QString(), QString::fromLatin1(c.state),
                                           data::TSide::Source, c.number);
        EXPECT_EQ(core::ConnectFailureText(failure, place), c.sentence + QStringLiteral(": driver words"));
    }
}
