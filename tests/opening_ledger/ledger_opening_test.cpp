// The ledger opening: two vouchers from the source's balances of the month before the
// start, replacing the earlier ones in one go.
#include "data/errors.h"
#include "opening_env.h"

namespace openingtest {
namespace {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

const QString kHeaders = QStringLiteral(
    "select credid, writerid, credtypeid, to_char(billdate, 'YYYY-MM-DD'),"
    " to_char(lastedittime, 'YYYY-MM-DD HH24:MI:SS'), originbillno, origintype, credyearmonth, auditorid, binderid,"
    " shopid, orderno, credno from aa_cred order by credid");
const QString kLines = QStringLiteral(
    "select credid, itemno, orderno, subjectid, todebit, moneyid, excgrate, debit, rawdebit, credit, rawcredit,"
    " unclearamt, liveamt from aa_creditem where orderno is distinct from 4 order by credid, itemno");
// The profit-and-loss lines come in the source's order: compared by subject, numbers apart.
const QString kProfitLossLines = QStringLiteral(
    "select credid, orderno, subjectid, todebit, moneyid, excgrate, debit, rawdebit, credit, rawcredit,"
    " unclearamt, liveamt from aa_creditem where orderno = 4 order by subjectid");
const QString kProfitLossNumbers =
    QStringLiteral("select itemno from aa_creditem where orderno = 4 order by itemno");
const QString kOldVouchers = QStringLiteral(
    "select credid, itemno from aa_creditem order by credid, itemno");

class LedgerOpeningTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        Target(QStringLiteral(
            "insert into al_money (moneyid, code, name) values (1, 'RMB', '人民币'), (2, 'USD', '美元'),"
            " (3, 'ZH', '综合');"
            "insert into al_subject (subjectid, subcode, allsubname, isdebit, isdetail) values"
            " (11, '1001', '库存现金', 1, 1), (12, '2202', '应付账款', 0, 1), (13, '1122', '应收账款', 1, 1),"
            " (14, '6001', '主营业务收入', 0, 1), (15, '6601', '销售费用', 1, 1), (16, '1002', '银行存款', 1, 1);"
            // Earlier opening vouchers, the user's own vouchers of other negative numbers, which the
            // kind never writes and leaves as they are, and an ordinary one.
            "insert into aa_cred (credid, credno) values (-2, 0), (-1, 0), (-5, 0), (7, 7);"
            "insert into aa_creditem (credid, itemno, subjectid, debit) values"
            " (-2, 0, 11, 1), (-1, 0, 11, 2), (-1, 5, 12, 3), (-9, 0, 12, 4), (7, 0, 11, 5);"));
        Source(QStringLiteral(
            "insert into currency (moneyid, name) values (1, '人民币'), (2, '美元'), (3, '日元'), (99, '综合');"
            "insert into subject (subid, subcode, fullname) values (1, '1001', '库存现金'), (2, '2202', '应付账款'),"
            " (3, '1122', '应收账款'), (4, '1002', '银行存款'), (5, '6001', '主营业务收入'),"
            " (6, '6601', '销售费用'), (7, '9999', '无此科目'), (8, '6602', '管理费用');"));
    }

    void SeedMarchLedger() {
        SetTargetStart(2024, 3);
        SetSourceLedgerPeriod(2024, 3);
        Source(QStringLiteral(
            "insert into balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ybcredit, ybrawcredit, ydebit, yrawdebit,"
            " ycredit, yrawcredit, edebit, erawdebit) values"
            // Year opening, debit and credit totals: three lines.
            " (202402, 1, 1, 1000, 1000, 0, 0, 300, 300, 200, 200, 1100, 1100),"
            // Credit balances on a credit and on a debit subject.
            " (202402, 2, 1, 0, 0, 500, 500, 0, 0, 0, 0, 0, 0),"
            " (202402, 3, 1, 0, 0, 500, 500, 0, 0, 0, 0, 0, 0),"
            // Foreign currency: 700 local for 100; the debit total has no foreign amount.
            " (202402, 4, 2, 700, 100, 0, 0, 70, 0, 0, 0, 770, 100),"
            // Not read: currency 99, balances zero at both ends, another month.
            " (202402, 1, 99, 10, 10, 0, 0, 0, 0, 0, 0, 10, 10),"
            " (202402, 6, 1, 0, 0, 0, 0, 50, 50, 0, 0, 0, 0),"
            " (202401, 2, 1, 0, 0, 900, 900, 0, 0, 0, 0, 0, 0);"
            "insert into profitloss (yearmon, subid, ydebit, ycredit) values"
            // Each carried on its subject's side alone, the other side's figure named.
            " (202402, 5, 50, 300), (202402, 6, 0, 70), (202401, 6, 99, 0);"));
        BuildMappingTables();
    }

    // Rows of the month that cannot be placed: a currency and a subject the target has no
    // namesake for, a profit-and-loss subject without one.
    void SeedUnplaceableRows() {
        Source(QStringLiteral(
            "insert into balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ybcredit, ybrawcredit, ydebit, yrawdebit,"
            " ycredit, yrawcredit, edebit, erawdebit) values"
            " (202402, 1, 3, 10, 10, 0, 0, 0, 0, 0, 0, 10, 10),"
            " (202402, 7, 1, 10, 10, 0, 0, 0, 0, 0, 0, 10, 10);"
            "insert into profitloss (yearmon, subid, ydebit, ycredit) values (202402, 8, 40, 0);"));
    }
};

// Then a row of the month that cannot be placed: each such row is named and neither voucher is
// written, as without it the opening ledger would not balance; the earlier vouchers stay.
TEST_F(LedgerOpeningTest, WritesTheYearOpeningAndYearToDateVouchers) {
    SeedMarchLedger();
    import::opening::ImportInitialLedger(base);
    const QStringList expectedLog = {Banner(QStringLiteral("导入财务初始化开始")),
                                     QStringLiteral("财务初始化(主营业务收入): 损益类科目的本年借方发生额50、贷方发生额300"
                                                    "只按科目方向导入了贷方-300,借方发生额50未导入,请在目标账套中核对该科目的本年累计发生额!"),
                                     QStringLiteral("财务初始化(销售费用): 损益类科目的本年借方发生额0、贷方发生额70"
                                                    "只按科目方向导入了借方0,贷方发生额70未导入,请在目标账套中核对该科目的本年累计发生额!"),
                                     QStringLiteral("成功导入6条财务初始化数据!"),
                                     Banner(QStringLiteral("导入财务初始化结束")), QString()};
    ExpectLog(TakeLog(), expectedLog);

    const auto headers = Rows({
        {"-5", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
        {"-2", "0", "1", "2023-12-31", "2024-02-01 00:00:00", "1", "1", "202312", "0", "0", "0", "0", "0"},
        {"-1", "0", "1", "2024-01-01", "2024-03-01 00:00:00", "1", "1", "202401", "0", "0", "0", "0", "0"},
        {"7", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "7"},
    });
    const auto lines = Rows({
        {"-9", "0", "NULL", "12", "NULL", "NULL", "NULL", "4", "NULL", "NULL", "NULL", "NULL", "NULL"},
        {"-2", "0", "1", "11", "1", "1", "1", "1000", "1000", "NULL", "NULL", "1000", "1000"},
        {"-2", "1", "1", "12", "0", "1", "1", "NULL", "NULL", "500", "500", "500", "500"},
        {"-2", "2", "1", "13", "1", "1", "1", "-500", "-500", "NULL", "NULL", "-500", "-500"},
        {"-2", "3", "1", "16", "1", "2", "7", "700", "100", "NULL", "NULL", "700", "700"},
        {"-1", "0", "2", "11", "1", "1", "1", "300", "300", "NULL", "NULL", "300", "300"},
        {"-1", "1", "3", "11", "0", "1", "1", "NULL", "NULL", "200", "200", "200", "200"},
        {"-1", "2", "2", "16", "1", "2", "1", "70", "0", "NULL", "NULL", "70", "70"},
        {"7", "0", "NULL", "11", "NULL", "NULL", "NULL", "5", "NULL", "NULL", "NULL", "NULL", "NULL"},
    });
    const auto profitLoss = Rows({
        {"-1", "4", "14", "0", "0", "1", "NULL", "NULL", "-300", "-300", "-300", "-300"},
        {"-1", "4", "15", "1", "0", "1", "0", "0", "NULL", "NULL", "0", "0"},
    });
    EXPECT_EQ(TargetRows(kHeaders), headers);
    EXPECT_EQ(TargetRows(kLines), lines);
    EXPECT_EQ(TargetRows(kProfitLossLines), profitLoss);
    EXPECT_EQ(TargetRows(kProfitLossNumbers), Rows({{"3"}, {"4"}}));
    EXPECT_TRUE(SessionsIdle());

    // A second run replaces both vouchers: the same rows, numbered from 0 again.
    import::opening::ImportInitialLedger(base);
    ExpectLog(TakeLog(), expectedLog);
    EXPECT_EQ(TargetRows(kHeaders), headers);
    EXPECT_EQ(TargetRows(kLines), lines);
    EXPECT_EQ(TargetRows(kProfitLossLines), profitLoss);
    EXPECT_EQ(TargetRows(kProfitLossNumbers), Rows({{"3"}, {"4"}}));

    SeedUnplaceableRows();
    import::opening::ImportInitialLedger(base);
    ExpectLog(TakeLog(),
              {Banner(QStringLiteral("导入财务初始化开始")),
               QStringLiteral("导入财务初始化(无此科目)发生错误:科目无此科目在目标账套中找不到,余额不能导入!"),
               QStringLiteral("导入财务初始化(库存现金)发生错误:币种日元在目标账套中找不到,余额不能导入!"),
               QStringLiteral("导入财务初始化(管理费用)发生错误:科目管理费用在目标账套中找不到,余额不能导入!"),
               QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!"),
               Banner(QStringLiteral("导入财务初始化结束")), QString()});
    EXPECT_EQ(TargetRows(kHeaders), headers);
    EXPECT_EQ(TargetRows(kLines), lines);
    EXPECT_EQ(TargetRows(kProfitLossLines), profitLoss);
    EXPECT_FALSE(base.adoPG.InTransaction());
    EXPECT_TRUE(SessionsIdle());
}

// January: the year opening comes from December's end balances, the year-to-date voucher
// stays a bare header and the profit-and-loss figures are not read at all.
TEST_F(LedgerOpeningTest, JanuaryStartTakesDecemberEndBalancesOnly) {
    SetTargetStart(2024, 1);
    SetSourceLedgerPeriod(2024, 1);
    Source(QStringLiteral(
        "insert into balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ydebit, yrawdebit, edebit, erawdebit)"
        " values (202312, 1, 1, 1000, 1000, 300, 300, 800, 800), (202312, 2, 1, 500, 500, 0, 0, 0, 0);"
        "drop table profitloss;"));
    BuildMappingTables();

    import::opening::ImportInitialLedger(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入财务初始化开始")), QStringLiteral("成功导入2条财务初始化数据!"),
                          Banner(QStringLiteral("导入财务初始化结束")), QString()});
    EXPECT_EQ(TargetRows(kHeaders),
              Rows({
                  {"-5", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
                  {"-2", "0", "1", "2023-12-31", "2023-12-01 00:00:00", "1", "1", "202312", "0", "0", "0", "0", "0"},
                  {"-1", "0", "1", "2023-12-31", "2024-01-01 00:00:00", "1", "1", "202312", "0", "0", "0", "0", "0"},
                  {"7", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "7"},
              }));
    EXPECT_EQ(TargetRows(QStringLiteral("select credid, itemno, orderno, subjectid, debit from aa_creditem"
                                        " where credid < 0 order by credid, itemno")),
              Rows({{"-9", "0", "NULL", "12", "4"}, {"-2", "0", "1", "11", "800"}}));
}

// Refusals before anything is read or deleted: the earlier vouchers stay as they were.
TEST_F(LedgerOpeningTest, RefusalsKeepTheEarlierVouchers) {
    struct Case {
        const char* name;
        QString subjectLev;
        int startMonth;
        int ledgerMonth;
        QString message;
    };
    const Case cases[] = {
        {"incompatible", QStringLiteral("4-2-0-0-0-0-0-0-0-0"), 3, 3, QStringLiteral("科目结构不一致，不能导入科目!")},
        {"ledger before start", QStringLiteral("4-2-2-2-0-0-0-0-0-0"), 3, 2,
         QStringLiteral("源账套的财期当前期间不能小于目标账套的开帐期间!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.sourceFacts.subjectLev = c.subjectLev;
        SetTargetStart(2024, c.startMonth);
        SetSourceLedgerPeriod(2024, c.ledgerMonth);
        import::opening::ImportInitialLedger(base);
        ExpectLog(TakeLog(), {Banner(QStringLiteral("导入财务初始化开始")), c.message,
                              Banner(QStringLiteral("导入财务初始化结束")), QString()});
        EXPECT_EQ(TargetRows(QStringLiteral("select credid from aa_cred order by credid")),
                  Rows({{"-5"}, {"-2"}, {"-1"}, {"7"}}));
        EXPECT_EQ(TargetRows(kOldVouchers).size(), 5);
    }
}

// A start that is no month raises before the earlier vouchers are touched.
TEST_F(LedgerOpeningTest, StartMonthThatIsNoDateRaises) {
    SetTargetStart(2024, 13);
    SetSourceLedgerPeriod(2025, 1);
    EXPECT_THROW(import::opening::ImportInitialLedger(base), data::EConvertError);
    EXPECT_EQ(TargetRows(kOldVouchers).size(), 5);
}

// A line the target refuses refuses the two vouchers whole, named by the balance row it came
// from and with the server's words, and the run goes on; the earlier vouchers are still all
// there: the deletes and the writes are one transaction.
TEST_F(LedgerOpeningTest, FailedWriteLeavesTheEarlierVouchersWhole) {
    SeedMarchLedger();
    RefuseInTarget(QStringLiteral("aa_creditem"), QStringLiteral("subjectid <> 16 or credid > 0"));
    const auto before = TargetRows(kOldVouchers);
    EXPECT_NO_THROW(import::opening::ImportInitialLedger(base));
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入财务初始化开始")),
                          QStringLiteral("导入财务初始化(银行存款)发生错误:ERROR:  new row for relation \"aa_creditem\" "
                                         "violates check constraint \"refused_row\"…"),
                          QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!"),
                          Banner(QStringLiteral("导入财务初始化结束")), QString()});
    EXPECT_EQ(TargetRows(kOldVouchers), before);
    EXPECT_EQ(TargetRows(QStringLiteral("select credid from aa_cred order by credid")),
              Rows({{"-5"}, {"-2"}, {"-1"}, {"7"}}));
    EXPECT_FALSE(base.adoPG.InTransaction());
    EXPECT_TRUE(SessionsIdle());
}

}  // namespace
}  // namespace openingtest
