// Cash-flow items: the compatibility gate, insert or update by code, and the key register.
#include "masterdata/masterdata_env.h"

namespace mdtest {
namespace {

const QString kItems = QStringLiteral("select flowid, code, name, isin, isdetail, remark from al_cashflow order by flowid");

TEST_F(MasterDataTest, CashFlowItemsInsertOrUpdateByCode) {
    SetCompatibleFacts();
    Target(QStringLiteral("INSERT INTO al_cashflow (flowid, code, name, isin, isdetail, remark) VALUES"
                          " (1, '101', '旧名', 0, 0, '保留');"));
    Source(QStringLiteral("INSERT INTO flow (cashid, name, dcflag, detailflag) VALUES (101, '经营收入', 'T', 'T'),"
                          " (102, '经营支出', 'F', NULL), (103, '坏', 'T', 'T'), (104, '经营收入', 't', 'x');"));
    RefuseInTarget(QStringLiteral("al_cashflow"), QStringLiteral("name <> '坏'"));

    import::masterdata::ImportCashFlowItems(base);
    // A flag neither T nor F is written as F, and said.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入现金流量项目开始")), QStringLiteral("导入现金流量项目(103 坏)发生错误:…"),
                          QStringLiteral("导入现金流量项目(104 经营收入)发生错误:字段detailflag为x,不是T或F,按F导入"),
                          QStringLiteral("成功导入3记录!"), Banner(QStringLiteral("导入现金流量项目结束")), QString()});
    const QList<QStringList> items = Rows({{"1", "101", "经营收入", "1", "1", "保留"},
                                           {"2", "102", "经营支出", "0", "0", "NULL"},
                                           // 't' is 'T'.
                                           {"4", "104", "经营收入", "1", "0", "NULL"}});
    EXPECT_EQ(TargetRows(kItems), items);
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'AL_CASHFLOW'")), Rows({{"4"}}));

    // A second run updates every item again and adds none.
    import::masterdata::ImportCashFlowItems(base);
    EXPECT_EQ(TakeLog().value(3), QStringLiteral("成功导入3记录!"));
    EXPECT_EQ(TargetRows(kItems), items);
}

// A run that only updates still brings the register up to the table's largest key.
TEST_F(MasterDataTest, CashFlowUpdatesAloneSetTheKeyRegister) {
    SetCompatibleFacts();
    Target(QStringLiteral("INSERT INTO as_tablekeys (tablename, maxkey) VALUES ('AL_CASHFLOW', 0);"
                          "INSERT INTO al_cashflow (flowid, code, name) VALUES (7, '101', '旧名');"));
    Source(QStringLiteral("INSERT INTO flow (cashid, name) VALUES (101, '新名');"));
    import::masterdata::ImportCashFlowItems(base);
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'AL_CASHFLOW'")), Rows({{"7"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select name from al_cashflow")), Rows({{"新名"}}));
}

// An incompatible pair logs the check's message between the banners and touches nothing.
TEST_F(MasterDataTest, CashFlowItemsRefusedByTheCompatibilityCheck) {
    base.sourceFacts.subjectLev = QStringLiteral("4-2-2-0-0-0-0-0-0-0");
    base.targetFacts.subjectLev = QStringLiteral("4-2-2-2-0-0-0-0-0-0");
    Source(QStringLiteral("INSERT INTO flow (cashid, name) VALUES (101, '经营收入');"));
    import::masterdata::ImportCashFlowItems(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入现金流量项目开始")), QStringLiteral("科目结构不一致，不能导入科目!"),
                          Banner(QStringLiteral("导入现金流量项目结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from al_cashflow")), Rows({{"0"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from as_tablekeys where tablename = 'AL_CASHFLOW'")),
              Rows({{"0"}}));
}

}  // namespace
}  // namespace mdtest
