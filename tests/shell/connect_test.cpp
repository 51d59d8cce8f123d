// The "连接" buttons against the test account sets: facts, failures, and what a failed
// read leaves behind.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "data/odbc_provider.h"
#include "data/provider.h"
#include "core/account_facts.h"
#include "shell_test_support.h"
#include "silent_listener.h"
#include "support/fixtures.h"
#include "support/recording_providers.h"
#include "support/standin.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

class ConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        sets = AccountSets::Create(QStringLiteral("connect"));
        form = std::make_unique<TfrmVelmTrnToOrsk>(
            TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
        FillConnectionFields(*form, sets);
    }
    void SetSource(const QString& name, const QString& value) {
        testsupport::ExecSql(sets.source, QStringLiteral("update accoptions set OptionValue = '%1' where optionname = '%2'")
                                              .arg(value, name));
    }
    void SetTarget(const QString& name, const QString& value) {
        testsupport::ExecSql(sets.target,
                             QStringLiteral("update am_sysparam set datavalue = '%1' where name = '%2'").arg(value, name));
    }
    QStringList SourceLabels() const {
        return {form->lblCorpName->text(), form->lblSubjectLev->text(), form->lblStart->text(),
                form->lblJXCTerm->text(), form->lblCWTerm->text()};
    }
    QStringList TargetLabels() const {
        return {form->lblCorpName2->text(), form->lblSubjectLev2->text(), form->lblStartTerm->text(),
                form->lblJXCTerm2->text(), form->lblCWTerm2->text()};
    }

    MemorySecretStore secrets;
    AccountSets sets;
    std::unique_ptr<TfrmVelmTrnToOrsk> form;
};

}  // namespace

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
    EXPECT_TRUE(form->adoSQLServer.Connected());
    EXPECT_TRUE(form->adoPG.Connected());
}

// The tool writes every date literal year-month-day; the session is told so on connecting,
// whatever the login's language would make of '2024-06-01'.
TEST_F(ConnectTest, TheSourceSessionReadsDatesYearMonthDay) {
    BoxRecorder boxes;
    form->Button3Click();
    form->Button4Click();
    testsupport::RecordedStatements source;
    testsupport::RecordedStatements target;
    testsupport::RecordingProviders providers(*form, &source, &target);
    source.commands.clear();
    form->Button3Click();
    EXPECT_EQ(source.commands.value(0), QStringLiteral("SET DATEFORMAT ymd"));
}

TEST_F(ConnectTest, MissingSubjectLengthLeavesTheConnectionClosedAndOnlyTheFactsBeforeIt) {
    BoxRecorder boxes;
    testsupport::ExecSql(sets.source, QStringLiteral("delete from accoptions where optionname = 'SC7LENGTH'"));
    SetSource(QStringLiteral("CROPID"), QStringLiteral("7"));
    form->lblSubjectLev->setText(QStringLiteral("old"));
    form->Button3Click();
    EXPECT_EQ(form->lblCorpName->text(), QStringLiteral("7"));
    EXPECT_EQ(form->lblSubjectLev->text(), QString());   // cleared by the connect, never refilled
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("连接SQLServer失败:账套选项SC7LENGTH不存在!"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(form->adoSQLServer.Connected());

    form->Button4Click();
    boxes.boxes.clear();
    form->btnNextClick();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接源账套数据库!")});
    EXPECT_EQ(form->CurStep(), 1);
}

TEST_F(ConnectTest, FailedOpenShowsTheDriverMessageAndClearsThatSide) {
    BoxRecorder boxes;
    form->Button4Click();
    ASSERT_FALSE(form->lblCorpName2->text().isEmpty());
    form->edtPGDBName->setText(QStringLiteral("no_such_database"));
    form->edtPGPassword->setText(QStringLiteral("s3cr3t;x"));
    form->Button4Click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(QStringLiteral("连接PGServer失败:"))) << qPrintable(boxes.boxes[1].text);
    EXPECT_TRUE(boxes.boxes[1].text.contains(QStringLiteral("no_such_database")));
    EXPECT_FALSE(boxes.boxes[1].text.contains(QStringLiteral("s3cr3t")));
    EXPECT_EQ(boxes.boxes[1].caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes.boxes[1].icon, TMessageIcon::Error);
    EXPECT_EQ(TargetLabels(), QStringList(5, QString()));
    EXPECT_FALSE(form->adoPG.Connected());
}

// Whatever stops a side between opening and its last fact is that side's failed connection,
// in words the user can act on where the cause is known; the side is left closed.
TEST_F(ConnectTest, EveryFailureBeforeTheLastFactIsAFailedConnection) {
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
        const QString& database = c.source ? sets.source : sets.target;
        testsupport::ExecSql(database, QString::fromUtf8(c.breakSql));
        if (c.login) (c.source ? form->edtSQLLogin : form->edtPGLogin)->setText(QString::fromUtf8(c.login));
        c.source ? form->Button3Click() : form->Button4Click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.box)) << qPrintable(boxes.boxes[0].text);
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(boxes.boxes[0].icon, TMessageIcon::Error);
        EXPECT_EQ(c.source ? SourceLabels() : TargetLabels(), QStringList(5, QString()));
        EXPECT_FALSE((c.source ? form->adoSQLServer : form->adoPG).Connected());
        FillConnectionFields(*form, sets);
        testsupport::ExecSql(database, QString::fromUtf8(c.restoreSql));
    }
    // Each case was undone: both sides connect again.
    BoxRecorder boxes;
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
    EXPECT_EQ(form->adoSQLServer.ConnectionTimeout(), 15);
    EXPECT_EQ(form->adoPG.ConnectionTimeout(), 15);
    // Shorter than shipped, to keep the test quick (libpq waits at least 2 s).
    form->adoSQLServer.SetConnectionTimeout(2);
    form->adoPG.SetConnectionTimeout(2);

    SilentListener server(30);
    form->edtSQLServerName->setText(QStringLiteral("127.0.0.1"));
    form->seSQLPort->setValue(server.Port());
    form->edtPGServerName->setText(QStringLiteral("127.0.0.1"));
    form->sePGPort->setValue(server.Port());
    BoxRecorder boxes;
    form->Button3Click();
    form->Button4Click();
    server.Stop();

    ASSERT_EQ(boxes.boxes.size(), 2u);
    const QString prefixes[] = {QStringLiteral("连接SQLServer失败:"), QStringLiteral("连接PGServer失败:")};
    for (size_t i = 0; i < 2; ++i) {
        const ShownBox& box = boxes.boxes[i];
        EXPECT_TRUE(box.text.startsWith(prefixes[i])) << qPrintable(box.text);
        // FreeTDS and libpq both say so.
        EXPECT_TRUE(box.text.contains(QStringLiteral("timeout expired"), Qt::CaseInsensitive)) << qPrintable(box.text);
        EXPECT_EQ(box.caption, QStringLiteral("错误"));
        EXPECT_EQ(box.icon, TMessageIcon::Error);
    }
    EXPECT_FALSE(form->adoSQLServer.Connected());
    EXPECT_FALSE(form->adoPG.Connected());
    // Both clients reached the server and hung up by themselves, none waited for the listener.
    EXPECT_GE(server.Accepted(), 2);
    EXPECT_EQ(server.DroppedByUs(), 0);
    EXPECT_EQ(server.HungUpByClient(), server.Accepted());
}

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
    EXPECT_FALSE(form->adoPG.Connected());
}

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
    for (const QString& name : {QStringLiteral("nope"), QStringLiteral("x' or '1'='1")}) {
        try {
            base.GetTargetParam(name);
            ADD_FAILURE() << "no error for " << qPrintable(name);
        } catch (const data::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("账套选项") + name + QStringLiteral("不存在!"));
        }
    }
}
