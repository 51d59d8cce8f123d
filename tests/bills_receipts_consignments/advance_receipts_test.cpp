// Advance receipts of the current period: a_charge of kind 1 with its money row, no lines.
#include "receipts_env.h"

namespace billtest {
namespace {

const QString kAdvanceWord = QStringLiteral("收款单(预收款)");
// The banner says 预收帐款, the closing line 预收款, so neither string can stand in for the other.
QString AdvanceStart() { return Banner(QStringLiteral("导入收款单(预收帐款)开始")); }

class AdvanceReceiptsTest : public ReceiptsTest {
protected:
    void Run() { import::bills::payments::ImportAdvanceReceipts(base, kFirstDay, kLastDay); }
};

// Of the five source bills, ispc 0 (RCV) and 2 (OFF) belong to other imports and leave no trace in
// the log. A-2 is dated on the last day of the period and has to be included.
TEST_F(AdvanceReceiptsTest, CarriesAnAdvanceWithItsMoneyRow) {
    // The held bill is of kind 2, while advances are written as kind 1. The code clash must be
    // found across kinds, so a lookup narrowed to billkind 1 would let the source's HELD through.
    // Its billid 40 also sets where the new keys start.
    Target(QStringLiteral("insert into a_charge (billid, billcode, billkind) values (40, 'HELD', 2)"));
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, exemanid, clientid, shopid, opid, departmentid, bankid, "
        "  paytypeid, checkno, memo, ispc, amount, disc, discamount, factamount, userdef1, userdef15) values "
        "  (5, 'A-1', '2024-06-10', 1, 1, 1, 1, 1, 1, 1, 'CK1', '备注', 1, 300, 100, 0, 300, 'u1', 'u15'),"
        "  (6, 'A-2', '2024-06-30', NULL, 1, 1, 1, 2, 1, 1, NULL, NULL, 1, 50, NULL, 0, 50, NULL, NULL),"
        "  (7, 'HELD', '2024-06-11', NULL, 1, 1, 1, NULL, 1, 1, NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL),"
        "  (8, 'RCV', '2024-06-11', NULL, 1, 1, 1, NULL, 1, 1, NULL, NULL, 0, 1, NULL, NULL, NULL, NULL, NULL),"
        "  (9, 'OFF', '2024-06-11', NULL, 1, 1, 1, NULL, 1, 1, NULL, NULL, 2, 1, NULL, NULL, NULL, NULL, NULL);"
        // An advance has no lines: whatever the source holds under it is not read.
        "insert into chargedetail (chargeid, itemno, refertype, referbillid, amount) values (5, 1, 2, 4, 300)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{AdvanceStart()} + billtest::WithoutPartners(QStringLiteral("收款单"), QStringLiteral("A-2"), false) +
                             QStringList{QStringLiteral("导入收款单HELD时出错: 单据在目标账套已存在!")} +
                             Closing(kAdvanceWord, 2));
    // HELD draws no key, so A-1 and A-2 get 41 and 42 without a gap. The whole of each advance is
    // still open, hence forwardamt equals factamt (300 and 50). A NULL disc stays NULL and does
    // not become 0 or 100.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, shopid, empid, opid, departmentid, "
                  "amount, disc, discamt, factamt, forwardamt, userdef1, userdef15, remark from a_charge order by billid")),
              Rows({{"40", "2", "NULL", "HELD", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"41", "1", "0", "A-1", "2024-06-10", "20", "1", "50", "40", "30", "300", "100", "0", "300", "300",
                     "u1", "u15", "备注"},
                    {"42", "1", "0", "A-2", "2024-06-30", "20", "1", "NULL", "40", "NULL", "50", "NULL", "0", "50",
                     "50", "NULL", "NULL", "NULL"}}));
    // Each advance has exactly one money row, itemno 1, for its full amount. Account 90 brings its
    // bank name and number along, and the covt columns repeat currency 0, rate 1 and the amount. A
    // missing checkno is carried as NULL.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, moneyid, exrate, accountid, bank, bankaccno, checkno, amount, lcamount, "
                  "covtmoneyid, covtexrate, covtamount, paymethodid from a_chargechild order by billid")),
              Rows({{"41", "1", "0", "1", "90", "工行", "6222", "CK1", "300", "300", "0", "1", "300", "95"},
                    {"42", "1", "0", "1", "90", "工行", "6222", "NULL", "50", "50", "0", "1", "50", "95"}}));
    // The source line under A-1 refers to bill 4, the one that refuses an offset because the
    // target lacks it. Reading the line would therefore cost the whole advance, not just add a row
    // here.
    EXPECT_TRUE(TargetRows(QStringLiteral("select billid from a_chargedetail")).isEmpty());
}

// Here the account is required, because it goes into the money row; an offset with the same
// unmapped bankid 2 is accepted. X3 has the unmapped account and X4 an empty payment method, while
// X1 and X2 fail earlier on client and salesman.
TEST_F(AdvanceReceiptsTest, RefusesAnAdvanceWithoutItsAccountOrPaymentMethod) {
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, ispc, amount, clientid, opid, shopid, exemanid, bankid, "
        "  paytypeid) values "
        "  (1, 'X1', '2024-06-10', 1, 1, 2, 1, 1, NULL, 1, 1), (2, 'X2', '2024-06-10', 1, 1, 1, 1, 1, 2, 1, 1),"
        "  (3, 'X3', '2024-06-10', 1, 1, 1, 1, 1, NULL, 2, 1), (4, 'X4', '2024-06-10', 1, 1, 1, 1, 1, NULL, 1, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{AdvanceStart(), QStringLiteral("导入收款单 X1 时出错: 客户丙单位在目标账套不存在!"),
                                     QStringLiteral("导入收款单 X2 时出错: 业务员赵六在目标账套不存在!"),
                                     QStringLiteral("导入收款单X3时出错: 收款账户:银行 在目标账套中找不到!"),
                                     QStringLiteral("导入收款单X4时出错: 字段paytypeid为空,整单不能导入!")} +
                             Closing(kAdvanceWord, 0));
    // No key was drawn at all: partners, account and payment method are checked before the bill
    // gets its number, so these refusals leave no gap in the numbering.
    EXPECT_EQ(LastKey(QStringLiteral("A_CHARGE")), QStringLiteral("NULL"));
}

}  // namespace
}  // namespace billtest
