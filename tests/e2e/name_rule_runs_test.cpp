// Names as hand-typed master data spells them: a source trader whose name the target holds
// in another case, width or with trailing blanks is the target's record, in the master-data
// pass and in the bills that name it; and a key procedure that answers no key ends the run.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

class NameRuleRunTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }

    QStringList RunBillMode(bool completes = true) {
        return RunThroughMainForm(
            [](TfrmVelmTrnToOrsk& form) {
                form.rbBusiness->click();
                form.ckbSelAll1->click();
                form.ckbSelAll2->click();
            },
            completes);
    }
};

struct NameCase {
    const char* title;
    const char* source;               // the supplier of the period's orders, as the source spells it
    std::vector<const char*> target;  // the target's traders before the run (ids 901, 902, ...)
    std::vector<const char*> lines;   // what the master-data pass says of it
    const char* orderTrader;          // the trader the order PO-1 is written for; nullptr: not written
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }

const NameCase kNameCases[] = {
    {"LetterCase", "ABC Trading", {"abc trading"}, {"导入往来单位(C001 ABC Trading)发生错误:名称已存在"}, "901"},
    {"CharacterWidth", "好客超市（浦东）", {"好客超市(浦东)"}, {"导入往来单位(C001 好客超市（浦东）)发生错误:名称已存在"}, "901"},
    {"TrailingBlanks", "Sprite Co", {"Sprite Co "}, {"导入往来单位(C001 Sprite Co)发生错误:名称已存在"}, "901"},
    // Two target traders the source cannot tell apart: no third is written, said once; the
    // mapping tables keep neither, so the bills are refused as before.
    {"TwoTheSourceCannotTellApart", "ABC Trading", {"abc trading", "ABC TRADING"},
     {"目标账套的往来单位有源账套不能区分的名称: 'abc trading','ABC TRADING' (ID 901,902),不再新增!",
      "导入往来单位(C001 ABC Trading)发生错误:名称已存在"},
     nullptr},
};

class NameRuleCaseTest : public NameRuleRunTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameRuleCaseTest, TheTargetsRecordIsFoundAndTheBillsMapToIt) {
    const NameCase& c = GetParam();
    testsupport::ExecSql(sets.source, QStringLiteral("UPDATE client SET shortname = '%1' WHERE clientid = 1")
                                          .arg(QString::fromUtf8(c.source)));
    int id = 901;
    for (const char* name : c.target)
        testsupport::ExecSql(sets.target, QStringLiteral("INSERT INTO l_trader (traderid, code, name) VALUES (%1, 'T%1', '%2')")
                                              .arg(id++)
                                              .arg(QString::fromUtf8(name)));
    const QStringList log = RunBillMode();
    QStringList expected;
    for (const char* line : c.lines) expected << QString::fromUtf8(line);
    EXPECT_EQ(Matching(log, QStringLiteral("C001|不能区分")).mid(0, expected.size()), expected)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Matching(log, QStringLiteral("有源账套不能区分的名称: .*不再新增")).size(), c.target.size() > 1 ? 1 : 0);
    // No second trader of that name: the target's are all there is.
    EXPECT_EQ(Target(QStringLiteral("select count(*) from l_trader where lower(trim(name)) in ('abc trading', 'sprite co')"
                                    " or name in ('好客超市(浦东)', '好客超市（浦东）')")),
              QList<QStringList>({{QString::number(c.target.size())}}));
    const QList<QStringList> order = Target(QStringLiteral("select traderid::text from p_order where billcode = 'PO-1'"));
    if (c.orderTrader) {
        EXPECT_EQ(order, QList<QStringList>({{QString::fromUtf8(c.orderTrader)}}));
        EXPECT_TRUE(Matching(log, QStringLiteral("在目标账套不存在")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_TRUE(order.isEmpty());
        EXPECT_FALSE(Matching(log, QStringLiteral("供应商ABC Trading在目标账套不存在!")).isEmpty())
            << log.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Spellings, NameRuleCaseTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.title); });

// A key procedure answering NULL for the orders' key name ends the run with a line naming
// it; nothing is written under it.
TEST_F(NameRuleRunTest, ANullKeyEndsTheRunNamingTheKeyName) {
    testsupport::ExecSql(sets.target, QStringLiteral(
        "alter function ag_getnewkey(varchar) rename to ag_getnewkey_real;"
        "create function ag_getnewkey(_tablename varchar, out _newkey integer) language plpgsql as $$ begin "
        "  if _tablename = 'P_ORDER' then _newkey := NULL; else _newkey := ag_getnewkey_real(_tablename); end if; end $$"));
    const QStringList log = RunBillMode(false);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("ag_getnewkey(P_ORDER)返回的新键无效: NULL")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Target(QStringLiteral("select count(*) from p_order")), QList<QStringList>({{"0"}}));
}

// A source statement that runs past the source connection's time-out ends the run with the
// server's words, as any failed statement does.
TEST_F(NameRuleRunTest, ASourceStatementPastItsTimeOutEndsTheRunWithTheServersWords) {
    testsupport::ExecSql(sets.source, QStringLiteral(
        "alter table flow rename to flow_kept;"
        "create view flow as select f.* from flow_kept f, (select pg_sleep(3)) s"));
    const QStringList log = RunThroughMainForm(
        [](TfrmVelmTrnToOrsk& form) {
            form.adoSQLServer.SetCommandTimeout(1);
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        },
        false);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("statement timeout"))) << log.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
