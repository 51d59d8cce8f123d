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

// A name longer than any text column of the source can index and than a varchar(8000) holds
// in GBK: "{long}" in a case stands for it.
const QString kLongName(9000, QChar(u'长'));
// What the fixture's run refuses whatever the names: nothing else is refused and no run ends.
const QStringList kOtherFailures{
    QStringLiteral("导入分支机构(S1 总店)发生错误:代码已存在"),
    QStringLiteral("导入货品(G003 纸巾 )发生错误:存货类别ID 9 在源账套中不存在,不带此项导入"),
    QStringLiteral("导入仓库(东区仓)发生错误:名称已存在"),
    QStringLiteral("导入操作员(001 系统管理员)发生错误:编码已存在"),
    QStringLiteral("导入固定资产折旧方法(不计提折旧)发生错误:名称已存在"),
    QStringLiteral("导入采购订单(orderid=4)时出错: 单据编号为空,不能导入!"),
    QStringLiteral("导入销售开单SI-3时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!"),
    QStringLiteral("导入调拨单DB-1时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!"),
    QStringLiteral("导入费用开支单FY-NOTYPE时出错: 收支类别ID 99 在源账套中不存在,整单不能导入!"),
};
// Bills of the supplier refused for their own faults once the supplier is in the target
// (without it they are refused for the supplier).
const QStringList kFailuresOfTheSupplier{
    QStringLiteral("导入采购订单PO-NOPRICE时出错: 字段nprice为空,整单不能导入!"),
    QStringLiteral("导入采购订单PO-NOGOODS时出错: 商品ID 99 在源账套中不存在,整单不能导入!"),
    QStringLiteral("导入采购收货单R-3时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!"),
};

QString Spelled(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("{long}"), kLongName); }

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
    // A name of 9,000 characters matches or is refused alone: it ends no run and costs no
    // other record. The target's column is widened to hold it where the target has it.
    {"LongNameOfAnotherTraderInTheTarget", "ABC Trading", {"abc trading", "{long}"},
     {"导入往来单位(C001 ABC Trading)发生错误:名称已存在"}, "901"},
    {"LongNameMatched", "{long}", {"{long}"}, {"导入往来单位(C001 {long})发生错误:名称已存在"}, "901"},
    {"LongNameTheTargetCannotHoldRefusedAlone", "{long}", {}, {"导入客户(C001 {long})发生错误:字段name超过目标账套的长度100,不能导入!"},
     nullptr},
};

class NameRuleCaseTest : public NameRuleRunTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameRuleCaseTest, TheTargetsRecordIsFoundAndTheBillsMapToIt) {
    const NameCase& c = GetParam();
    const QString source = Spelled(c.source);
    testsupport::ExecSql(sets.source, QStringLiteral("UPDATE client SET shortname = '%1' WHERE clientid = 1").arg(source));
    int id = 901;
    for (const char* name : c.target) {
        if (Spelled(name).size() > 100) testsupport::ExecSql(sets.target, QStringLiteral("ALTER TABLE l_trader ALTER name TYPE text"));
        testsupport::ExecSql(sets.target, QStringLiteral("INSERT INTO l_trader (traderid, code, name) VALUES (%1, 'T%1', '%2')")
                                              .arg(id++)
                                              .arg(Spelled(name)));
    }
    const QStringList log = RunBillMode();
    QStringList expected;
    for (const char* line : c.lines) expected << Spelled(line);
    const QStringList said = Matching(log, QStringLiteral("C001|不能区分"));
    EXPECT_EQ(said.mid(0, expected.size()), expected) << said.join(QLatin1Char('\n')).left(2000).toStdString();
    // Nothing else refused, no run ended: the other lines of failure are the fixture's own.
    QStringList others = Matching(log, QStringLiteral("出错|发生错误|中止"));
    others.removeIf([&](const QString& line) { return said.contains(line) || line.contains(source); });
    const QStringList fixtures =
        c.orderTrader ? kOtherFailures.mid(0, 6) + kFailuresOfTheSupplier + kOtherFailures.mid(6) : kOtherFailures;
    EXPECT_EQ(others, fixtures) << others.join(QLatin1Char('\n')).left(4000).toStdString();
    const QString indistinct = QStringLiteral("有源账套不能区分的名称: .*不再新增");
    EXPECT_EQ(Matching(log, indistinct).size(), Matching(expected, indistinct).size());
    // No second trader of that name: the target's are all there is.
    EXPECT_EQ(Target(QStringLiteral("select count(*) from l_trader where lower(trim(name)) in ('abc trading', 'sprite co')"
                                    " or name in ('好客超市(浦东)', '好客超市（浦东）', repeat('长', 9000))")),
              QList<QStringList>({{QString::number(c.target.size())}}));
    const QList<QStringList> order = Target(QStringLiteral("select traderid::text from p_order where billcode = 'PO-1'"));
    if (c.orderTrader) {
        EXPECT_EQ(order, QList<QStringList>({{QString::fromUtf8(c.orderTrader)}}));
        EXPECT_TRUE(Matching(log, QStringLiteral("在目标账套不存在")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_TRUE(order.isEmpty());
        EXPECT_FALSE(Matching(log, QRegularExpression::escape(QStringLiteral("供应商") + source + QStringLiteral("在目标账套不存在!")))
                         .isEmpty())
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
            form.Migration().adoSQLServer.SetCommandTimeout(1);
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        },
        false);
    // Said once, as the source's time-out, the server's words after it.
    const QStringList ended = Matching(log, QStringLiteral("导入中止"));
    ASSERT_EQ(ended.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ended.first().contains(QStringLiteral("导入中止: 源账套的语句执行超时: ")) &&
                ended.first().contains(QStringLiteral("statement timeout")))
        << log.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
