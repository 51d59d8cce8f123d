// The cashier's opening: source account balances into the target accounts' rows of the month
// before the start period, new or rewritten.
#include "opening_env.h"

namespace openingtest {
namespace {

const QString kCashStartBanner = Banner(QStringLiteral("导入出纳初始化"));
const QString kCashEndBanner = Banner(QStringLiteral("导入出纳初始化结束"));
const QString kMonthRows = QStringLiteral(
    "select accountid, shopid, moneyid, nyear, nmonth, bmbala, bysumdebit, bysumcredit, isinit, standardbala,"
    " foreignbala, remark from aa_mscash order by nyear, nmonth, accountid");

class CashOpeningTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        Target(QStringLiteral("insert into ac_account (accountid, name, shopid) values "
                              " (1, '现金', 3), (2, '工行', 4), (3, '建行', NULL), (4, '农行', 5)"));
    }
    void Run() { OpeningTest::Run(&import::opening::ImportCashierBalances); }
};

TEST_F(CashOpeningTest, WritesTheMonthBeforeTheStart) {
    struct Case {
        int startYear;
        int startMonth;
        QString year;
        QString month;
    };
    const Case cases[] = {{2024, 3, "2024", "2"}, {2024, 1, "2023", "12"}};
    Source(QStringLiteral("insert into bank (bankid, name, balance) values (1, '现金', 12.5)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMonth);
        SetStart(c.startYear, c.startMonth);
        Run();
        EXPECT_EQ(TargetRows(QStringLiteral("select nyear, nmonth, bmbala from aa_mscash where nyear = %1 and nmonth = %2")
                                 .arg(c.year, c.month)),
                  Rows({{c.year, c.month, "12.5"}}));
    }
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_mscash")), Rows({{"2"}}));
}

// New rows, an existing row rewritten, a zero balance ignored, an unknown account logged.
TEST_F(CashOpeningTest, AddsOrRewritesEachAccountsRow) {
    SetStart(2024, 3);
    Target(QStringLiteral(
        "insert into aa_mscash (accountid, moneyid, nyear, nmonth, shopid, bmbala, bysumdebit, bysumcredit, isinit,"
        " standardbala, foreignbala, remark) values "
        " (2, 0, 2024, 2, 9, 1, 2, 3, 0, 1, 1, '保留'), (2, 0, 2024, 1, 9, 7, 7, 7, 0, 7, 7, '别月')"));
    Source(QStringLiteral("insert into bank (bankid, name, balance) values "
                          " (1, '现金', 100.5), (2, '工行', 2000), (3, '建行', -20.25), (4, '农行', 0), (5, '招行', 30)"));
    Run();

    ExpectLog(TakeLog(),
              {kCashStartBanner, QStringLiteral("出纳账户(招行)不存在 "), QStringLiteral("导入了3条出纳初始化记录!"), kCashEndBanner,
               QString()},
              true);
    const QList<QStringList> rows =
        Rows({{"2", "9", "0", "2024", "1", "7", "7", "7", "0", "7", "7", "别月"},
              {"1", "3", "0", "2024", "2", "100.5", "0", "0", "1", "100.5", "100.5", "NULL"},
              {"2", "9", "0", "2024", "2", "2000", "0", "0", "1", "2000", "2000", "保留"},
              {"3", "NULL", "0", "2024", "2", "-20.25", "0", "0", "1", "-20.25", "-20.25", "NULL"}});
    EXPECT_EQ(TargetRows(kMonthRows), rows);

    // Again: the same figures into the same rows.
    Run();
    EXPECT_EQ(TakeLog().value(2), QStringLiteral("导入了3条出纳初始化记录!"));
    EXPECT_EQ(TargetRows(kMonthRows), rows);
}

// The balance is the local currency's: it goes to the account's local row (made beside a row of
// another currency, which stays), and an account the target keeps in another currency is
// refused by name, its row left as it was.
TEST_F(CashOpeningTest, OnlyTheLocalCurrencysRowTakesTheBalance) {
    SetStart(2024, 3);
    Target(QStringLiteral(
        "insert into al_money (moneyid, code, name) values (5, 'USD', '美元');"
        "insert into ac_account (accountid, name, shopid, moneyid) values (5, '美元户', 3, 5);"
        "insert into aa_mscash (accountid, moneyid, nyear, nmonth, shopid, bmbala, standardbala, foreignbala) values"
        " (2, 5, 2024, 2, 4, 1400, 1400, 200), (5, 5, 2024, 2, 3, 9, 9, 9)"));
    Source(QStringLiteral("insert into bank (bankid, name, balance) values (2, '工行', 2000), (6, '美元户', 70)"));
    const QList<QStringList> rows = Rows({{"2", "0", "2000", "2000"}, {"2", "5", "1400", "200"}, {"5", "5", "9", "9"}});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Run();
        ExpectLog(TakeLog(), {kCashStartBanner,
                              QStringLiteral("导入出纳初始化(美元户(ID 6))发生错误:目标账套账户美元户的币种为美元,不是本位币,"
                                             "余额不能导入,请在目标账套中手工录入该账户的期初余额!"),
                              QStringLiteral("导入了1条出纳初始化记录!"), kCashEndBanner, QString()});
        EXPECT_EQ(TargetRows(QStringLiteral("select accountid, moneyid, bmbala, foreignbala from aa_mscash"
                                            " order by accountid, moneyid")),
                  rows);
    }
}

// Two source accounts of one name land on one target account: their balances are summed into
// its row, and said so with both; both count.
TEST_F(CashOpeningTest, AccountsOfOneNameAreSummedIntoTheRow) {
    Source(QStringLiteral("insert into bank (bankid, name, balance) values (1, '工行', 10), (2, '工行', 20)"));
    Run();
    ExpectLog(TakeLog(),
              {kCashStartBanner, QStringLiteral("出纳初始化: 源账套账户工行(ID 1)、工行(ID 2)对应目标账套的同一账户工行,余额已合计!"),
               QStringLiteral("导入了2条出纳初始化记录!"), kCashEndBanner, QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select accountid, bmbala, standardbala, foreignbala from aa_mscash")),
              Rows({{"2", "30", "30", "30"}}));
}

// A balance that has gone to zero since an earlier run sets that row to zero, once, named; a
// zero account whose target account another account still holds a balance for leaves it. A
// balance that has become unknown (NULL) is no zero: its account is refused by name on every
// run and its row keeps the earlier figure.
TEST_F(CashOpeningTest, ABalanceGoneToZeroSetsItsRowToZero) {
    SetStart(2024, 3);
    Source(QStringLiteral("insert into bank (bankid, name, balance) values (1, '现金', 100.5), (2, '工行', 2000),"
                          " (3, '建行', 5), (4, '建行', 7)"));
    Run();
    TakeLog();
    Source(QStringLiteral("update bank set balance = 0 where bankid in (1, 3); update bank set balance = NULL where bankid = 2"));
    Run();
    ExpectLog(TakeLog(),
              {kCashStartBanner, QStringLiteral("出纳初始化: 源账套账户现金(ID 1)余额已为0,目标账套账户现金的期初余额改为0!"),
               QStringLiteral("导入出纳初始化(工行(ID 2))发生错误:字段balance为空,不能导入!"),
               QStringLiteral("导入了2条出纳初始化记录!"), kCashEndBanner, QString()});
    const QList<QStringList> rows = Rows({{"1", "3", "0", "2024", "2", "0", "0", "0", "1", "0", "0", "NULL"},
                                          {"2", "4", "0", "2024", "2", "2000", "0", "0", "1", "2000", "2000", "NULL"},
                                          {"3", "NULL", "0", "2024", "2", "7", "0", "0", "1", "7", "7", "NULL"}});
    EXPECT_EQ(TargetRows(kMonthRows), rows);

    // Nothing left to change but the unknown balance, refused again: the same rows.
    Run();
    ExpectLog(TakeLog(), {kCashStartBanner, QStringLiteral("导入出纳初始化(工行(ID 2))发生错误:字段balance为空,不能导入!"),
                          QStringLiteral("导入了1条出纳初始化记录!"), kCashEndBanner, QString()});
    EXPECT_EQ(TargetRows(kMonthRows), rows);
}

TEST_F(CashOpeningTest, ABadStartPeriodEndsTheRoutine) {
    struct Case {
        const char* setup;
        QString error;
    };
    const Case cases[] = {
        {"delete from am_sysparam where name in ('StartMonth', 'StartYear')", QStringLiteral("账套选项StartYear不存在!")},
        {"update am_sysparam set datavalue = 'x' where name = 'StartMonth'", QStringLiteral("'x' is not a valid integer value")},
    };
    Source(QStringLiteral("insert into bank (bankid, name, balance) values (1, '现金', 12.5)"));
    base.BuildMappingTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Target(QStringLiteral("insert into am_sysparam (name, datavalue) values ('StartYear', '2024'),"
                              " ('StartMonth', '1') on conflict do nothing"));
        SetStart(2024, 1);
        Target(QString::fromUtf8(c.setup));
        EXPECT_EQ(ErrorOf([&] { import::opening::ImportCashierBalances(base); }), c.error);
        ExpectLog(TakeLog(), {kCashStartBanner});
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_mscash")), Rows({{"0"}}));
    }
}

}  // namespace
}  // namespace openingtest
