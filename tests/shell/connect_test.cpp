// The "连接" buttons against the test account sets: facts, failures, and what a failed
// read leaves behind.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "shell/account_facts.h"
#include "shell_test_support.h"
#include "support/fixtures.h"
#include "support/recording_providers.h"

using namespace shell;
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
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("账套选项SC7LENGTH不存在!")});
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

// A database the login reaches but that holds no account set is refused like any other
// failed connection, in words the user can act on.
TEST_F(ConnectTest, TargetWithoutAccountSetIsAFailedConnection) {
    BoxRecorder boxes;
    testsupport::ExecSql(sets.target, QStringLiteral("alter table am_sysparam rename to am_sysparam_gone"));
    form->Button4Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("连接PGServer失败:该数据库不是账套数据库(没有am_sysparam表)。"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes.boxes[0].icon, TMessageIcon::Error);
    EXPECT_EQ(TargetLabels(), QStringList(5, QString()));
    EXPECT_FALSE(form->adoPG.Connected());
}

TEST_F(ConnectTest, TargetMonthThatIsNotANumberRaisesTheConversionError) {
    BoxRecorder boxes;
    SetTarget(QStringLiteral("PosMonth"), QStringLiteral("six"));
    form->Button4Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("six"))) << qPrintable(boxes.boxes[0].text);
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
