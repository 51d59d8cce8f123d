// Trader opening balances: which clients are carried, which row they set, and what a
// missing trader, two clients of one trader and a second run do.
#include "opening_env.h"
#include "support/fixtures.h"

namespace optest {
namespace {

const QString kBalances = QStringLiteral(
    "select traderid, moneyid, bbalrate, bsurrate, bsuramt, bbalamt, blcsuramt, blcbalamt, remark"
    " from l_traderbalance order by traderid, moneyid");

class TraderBalancesTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        Target(QStringLiteral("INSERT INTO l_trader (traderid, name) VALUES (1, '甲公司'), (2, '乙公司'), (3, '丙公司'),"
                              " (4, '丁公司');"));
    }
};

TEST_F(TraderBalancesTest, CustomersSetOrCreateTheTradersRows) {
    // 甲 has a row of another currency first and its local row: only the local row changes. 乙
    // has a row of another currency only: its local row is made, the other left as it is.
    Target(QStringLiteral("INSERT INTO l_traderbalance (traderid, moneyid, bbalrate, bsurrate, bsuramt, bbalamt,"
                          " blcsuramt, blcbalamt, remark) VALUES (1, 5, 2, 3, 9, 9, 9, 9, '外币'),"
                          " (1, 0, 1, 1, 8, 8, 8, 8, '本币'), (2, 5, 7.1, 7.1, 100, 100, 710, 710, '美元');"));
    Source(QStringLiteral(
        "INSERT INTO client (clientid, shortname, clientkind, suramt, balance) VALUES"
        " (1, '甲公司', 1, 100, 250.5),"
        " (2, '乙公司', 1, 0, 120),"       // carried with a zero amount
        " (3, '丙公司', 1, 0, 0),"         // nothing to carry, not logged
        " (4, '丙公司', 2, 70, 70),"       // a supplier of no customer's trader: not this routine's
        " (5, '无此客户', 1, 10, 0),"      // no target trader
        " (6, '丁公司', 1, NULL, 40);"));  // an amount unknown: the trader is refused, no row
    BuildMappingTables();
    const QStringList lines = {Banner(QStringLiteral("导入客户往来初始化")), QStringLiteral("客户资料(无此客户)不存在"),
                               QStringLiteral("导入客户往来初始化(ID 6)发生错误:字段suramt为空,不能导入!"),
                               QStringLiteral("导入了2条客户往来初始化记录!"),
                               Banner(QStringLiteral("导入客户往来初始化结束")), QString()};
    const QList<QStringList> expected = Rows({{"1", "0", "1", "1", "100", "250.5", "100", "250.5", "本币"},
                                              {"1", "5", "2", "3", "9", "9", "9", "9", "外币"},
                                              {"2", "0", "1", "1", "0", "120", "0", "120", "NULL"},
                                              {"2", "5", "7.1", "7.1", "100", "100", "710", "710", "美元"}});

    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(), lines);
    EXPECT_EQ(TargetRows(kBalances), expected);

    // A second run writes the same figures into the same rows.
    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(), lines);
    EXPECT_EQ(TargetRows(kBalances), expected);
}

// A customer and a supplier of one name land on the one target trader: the customer's
// balance stays, the supplier is refused with a line naming both codes, and the rows are the
// same whichever routine runs, in whichever order, however often.
TEST_F(TraderBalancesTest, ASupplierNeverReplacesTheBalanceOfACustomerOfOneTrader) {
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
                          " (1, 'K1', '甲公司', 1, 100, 100), (2, 'G1', '甲公司', 2, -30, -45),"
                          " (3, 'G2', '无此供应商', 2, 0, 5), (4, 'G3', '乙公司', 2, 7, 8);"));
    BuildMappingTables();
    const QStringList customers = {Banner(QStringLiteral("导入客户往来初始化")),
                                   QStringLiteral("导入了1条客户往来初始化记录!"),
                                   Banner(QStringLiteral("导入客户往来初始化结束")), QString()};
    const QStringList suppliers = {
        Banner(QStringLiteral("导入供应商往来初始化")),
        QStringLiteral("供应商往来初始化: 源账套供应商G1与客户K1对应目标账套的同一往来单位甲公司,"
                       "应付余额不能覆盖应收余额,不导入!"),
        QStringLiteral("供应商资料(无此供应商)目标账套不存在"), QStringLiteral("导入了1条供应商往来初始化记录!"),
        Banner(QStringLiteral("导入供应商往来初始化结束")), QString()};
    const QList<QStringList> customerOnly = Rows({{"1", "0", "1", "1", "100", "100", "100", "100", "NULL"}});
    const QList<QStringList> both = Rows({{"1", "0", "1", "1", "100", "100", "100", "100", "NULL"},
                                          {"2", "0", "1", "1", "7", "8", "7", "8", "NULL"}});

    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(), customers);
    EXPECT_EQ(TargetRows(kBalances), customerOnly);
    import::opening::ImportSupplierBalances(base);
    ExpectLog(TakeLog(), suppliers);
    EXPECT_EQ(TargetRows(kBalances), both);

    // Again, the other way round, and each alone: the same rows.
    import::opening::ImportSupplierBalances(base);
    import::opening::ImportCustomerBalances(base);
    EXPECT_EQ(TakeLog(), suppliers + customers);
    EXPECT_EQ(TargetRows(kBalances), both);
    import::opening::ImportSupplierBalances(base);
    EXPECT_EQ(TargetRows(kBalances), both);
    import::opening::ImportCustomerBalances(base);
    EXPECT_EQ(TargetRows(kBalances), both);
}

// Two clients of one name land on one row: their figures are summed there and the sum is
// logged with both codes; a second run writes the same sum. One client of unknown figure
// (NULL) makes the sum unknown: its trader is refused, named by all its clients' codes, and
// gets no row.
TEST_F(TraderBalancesTest, ClientsOfOneTraderAreSummedIntoItsRow) {
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
                          " (1, 'K2', '乙公司', 1, 10, 11), (2, 'K1', '乙公司', 1, 20, 0), (3, 'K3', '甲公司', 1, 5, 5),"
                          " (4, 'K4', '丙公司', 1, 3, 3), (5, 'K5', '丙公司', 1, 4, NULL);"));
    BuildMappingTables();
    const QStringList expected = {Banner(QStringLiteral("导入客户往来初始化")),
                                  QStringLiteral("客户往来初始化: 源账套K1、K2对应目标账套的同一往来单位乙公司,余额已合计!"),
                                  QStringLiteral("导入客户往来初始化(K4、K5)发生错误:字段balance为空,不能导入!"),
                                  QStringLiteral("导入了3条客户往来初始化记录!"),
                                  Banner(QStringLiteral("导入客户往来初始化结束")), QString()};
    const QList<QStringList> balances = Rows({{"1", "0", "1", "1", "5", "5", "5", "5", "NULL"},
                                              {"2", "0", "1", "1", "30", "11", "30", "11", "NULL"}});

    for (int run = 1; run <= 2; ++run) {
        import::opening::ImportCustomerBalances(base);
        ExpectLog(TakeLog(), expected);
        EXPECT_EQ(TargetRows(kBalances), balances) << "run " << run;
    }
}

// A failing post ends the routine with the database's message and no count line.
// A second run after balances went to zero in the source sets those rows to zero, one line per
// trader naming its clients, counted by client; a trader that a client of the other kind
// still has a figure for keeps it, and a zero client without a row writes none. A figure gone
// unknown (NULL) is no zero one: that trader is refused and its row stays as it was.
TEST_F(TraderBalancesTest, BalancesGoneToZeroSetTheirRowsToZero) {
    Target(QStringLiteral("INSERT INTO l_trader (traderid, name) VALUES (5, '戊公司');"));
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
                          " (1, 'C1', '甲公司', 1, 100, 250), (2, 'C2', '乙公司', 1, 0, 120), (3, 'C3', '乙公司', 1, 0, 30),"
                          " (4, 'S1', '丙公司', 2, 70, 70), (5, 'C5', '丙公司', 1, 0, 0), (6, 'C6', '丁公司', 1, 0, 0),"
                          " (7, 'C7', '戊公司', 1, 9, 9);"));
    BuildMappingTables();
    import::opening::ImportSupplierBalances(base);
    import::opening::ImportCustomerBalances(base);
    TakeLog();
    Source(QStringLiteral("UPDATE client SET suramt = 0, balance = 0 WHERE clientid IN (1, 2, 3);"
                          "UPDATE client SET suramt = NULL, balance = 0 WHERE clientid = 7;"));

    const QStringList refused = {QStringLiteral("导入客户往来初始化(C7)发生错误:字段suramt为空,不能导入!")};
    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(),
              QStringList{Banner(QStringLiteral("导入客户往来初始化")),
                          QStringLiteral("客户往来初始化: 源账套C1余额已为0,目标账套往来单位甲公司的期初余额改为0!"),
                          QStringLiteral("客户往来初始化: 源账套C2、C3余额已为0,目标账套往来单位乙公司的期初余额改为0!")} +
                  refused +
                  QStringList{QStringLiteral("导入了3条客户往来初始化记录!"),
                              Banner(QStringLiteral("导入客户往来初始化结束")), QString()});
    const QList<QStringList> rows = Rows({{"1", "0", "1", "1", "0", "0", "0", "0", "NULL"},
                                          {"2", "0", "1", "1", "0", "0", "0", "0", "NULL"},
                                          {"3", "0", "1", "1", "70", "70", "70", "70", "NULL"},
                                          {"5", "0", "1", "1", "9", "9", "9", "9", "NULL"}});
    EXPECT_EQ(TargetRows(kBalances), rows);

    // Nothing left to change: no line but the refusal, the same rows.
    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入客户往来初始化"))} + refused +
                             QStringList{QStringLiteral("导入了0条客户往来初始化记录!"),
                                         Banner(QStringLiteral("导入客户往来初始化结束")), QString()});
    EXPECT_EQ(TargetRows(kBalances), rows);
}

// A row the target refuses is refused alone, named by the client's code (its id without one)
// and the server's words; the routine goes on.
TEST_F(TraderBalancesTest, ARefusedPostIsRefusedAlone) {
    RefuseInTarget(QStringLiteral("l_traderbalance"), QStringLiteral("bbalamt < 1000"));
    Source(QStringLiteral("INSERT INTO client (clientid, shortname, clientkind, suramt, balance) VALUES"
                          " (1, '甲公司', 1, 1, 5000);"));
    BuildMappingTables();
    import::opening::ImportCustomerBalances(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入客户往来初始化")), QStringLiteral("导入客户往来初始化(ID 1)发生错误:…"),
                          QStringLiteral("导入了0条客户往来初始化记录!"), Banner(QStringLiteral("导入客户往来初始化结束")),
                          QString()});
}

}  // namespace
}  // namespace optest
