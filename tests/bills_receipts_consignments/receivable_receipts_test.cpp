// Receipts against receivables of the current period: a_charge of kind 2 with one line per
// settled bill, tied to it in the target, and one money row.
#include "receipts_env.h"

namespace billtest {
namespace {

// Only the closing lines take this word; the start banner below spells the kind differently, so
// the two cannot share one constant.
const QString kReceiptWord = QStringLiteral("收款单(应收账款)");
// The start banner has always spelt the kind with 帐.
QString ReceiptStart() { return Banner(QStringLiteral("导入收款单(应收帐款)开始")); }

class ReceivableReceiptsTest : public ReceiptsTest {
protected:
    // Every test imports the same period. The kind turns it into billdate >= '2024-06-01' and
    // billdate < '2024-07-01', so the whole of the last day counts.
    void Run() { import::bills::payments::ImportReceivableReceipts(base, kFirstDay, kLastDay); }
};

TEST_F(ReceivableReceiptsTest, CarriesAReceiptWithItsSettledBillsAndMoneyRow) {
    // R-1 is complete, R-2 lacks only factamount, and ADV has ispc 1, which the receipt select
    // (ispc = 0) leaves out without a log line. The reference types of R-1's lines are 2 for an
    // invoice, 28 for a consignment settlement and 1 for a sales order.
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, exemanid, clientid, shopid, opid, departmentid, bankid, "
        "  paytypeid, checkno, memo, ispc, amount, disc, discamount, factamount, userdef1, userdef15) values "
        "  (5, 'R-1', '2024-06-10', 1, 1, 1, 1, 1, 1, 1, 'CK1', '备注', 0, 1000, 98, 20, 980, 'u1', 'u15'),"
        "  (6, 'R-2', '2024-06-11', NULL, 1, 1, 1, 2, 1, 1, NULL, NULL, 0, 500, 90, 10, NULL, NULL, NULL),"
        "  (7, 'ADV', '2024-06-11', NULL, 1, 1, 1, NULL, 1, 1, NULL, NULL, 1, 300, NULL, NULL, NULL, NULL, NULL);"
        "insert into chargedetail (chargeid, itemno, refertype, referbillid, amount, userdef1, userdef15) values "
        "  (5, 1, 2, 3, 600, 'l1', 'l15'), (5, 2, 28, 9, 400, NULL, NULL), (5, 3, 1, 3, 0, NULL, NULL),"
        "  (6, 1, 2, 3, 500, NULL, NULL)"));
    Map();

    Run();

    // Without the amount received, the receipt's forward amount would be an advance the
    // source does not hold: R-2 is refused whole.
    ExpectLog(log.lines, QStringList{ReceiptStart(), QStringLiteral("导入收款单R-2时出错: 字段factamount为空,整单不能导入!")} +
                             Closing(kReceiptWord, 1));
    // R-1 balances: 1000 less the discount of 20 is the 980 received, so forwardamt is 0. The
    // lines below add up to the same figure, 600 - 20 = 580 plus 400.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, shopid, empid, opid, departmentid, "
                  "amount, disc, discamt, factamt, forwardamt, userdef1, userdef15, remark from a_charge order by billid")),
              Rows({{"1", "2", "0", "R-1", "2024-06-10", "20", "1", "50", "40", "30", "1000", "98", "20", "980", "0",
                     "u1", "u15", "备注"}}));
    // Each receipt's first line carries its discount; a sales order is not looked up and keeps
    // no code.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, moneyid, amount, lcamount, disc, discamt, factamt, lcfactamt, userdef1, "
                  "userdef15, referbilltype, referbillid, referitemno, referbillcode from a_chargedetail "
                  "order by billid, itemno")),
              Rows({{"1", "1", "0", "600", "600", "98", "20", "580", "580", "l1", "l15", "14", "700", "0", "INV-1"},
                    {"1", "2", "0", "400", "400", "100", "0", "400", "400", "NULL", "NULL", "14", "701", "0", "ST-9"},
                    {"1", "3", "0", "0", "0", "100", "0", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "NULL"}}));
    // The money row holds the receipt's full amount of 1000, not the 980 received. Bank and
    // account number come from the source's bank row, while accountid 90 and paymethodid 95 are
    // the target's own, matched by name.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, moneyid, exrate, accountid, bank, bankaccno, checkno, amount, lcamount, "
                  "covtmoneyid, covtexrate, covtamount, paymethodid from a_chargechild order by billid")),
              Rows({{"1", "1", "0", "1", "90", "工行", "6222", "CK1", "1000", "1000", "0", "1", "1000", "95"}}));
}

TEST_F(ReceivableReceiptsTest, RefusesAReceiptWithoutPartnersAccountOrPaymentMethod) {
    struct Case {
        const char* values;   // clientid, opid, shopid, exemanid, bankid, paytypeid
        const char* logged;
    };
    // Each row spoils one column and keeps the others valid, so a case proves its own check. NULL
    // is reported as an empty field, an id without a counterpart by its name. The blanks around
    // the bill code differ between checks and are compared exactly.
    const Case cases[] = {
        {"NULL, 1, 1, 1, 1, 1", "导入收款单X1时出错: 字段clientid为空,整单不能导入!"},
        {"1, 2, 1, 1, 1, 1", "导入收款单 X2 时出错: 操作员王五在目标账套不存在!"},
        {"1, 1, 2, 1, 1, 1", "导入收款单 X3 时出错: 分支机构分店在目标账套不存在!"},
        {"1, 1, 1, 2, 1, 1", "导入收款单 X4 时出错: 业务员赵六在目标账套不存在!"},
        {"1, 1, 1, 1, 2, 1", "导入收款单X5时出错: 收款账户:银行 在目标账套中找不到!"},
        {"1, 1, 1, 1, NULL, 1", "导入收款单X6时出错: 字段bankid为空,整单不能导入!"},
        {"1, 1, 1, 1, 1, 2", "导入收款单X7时出错:  付款方式:支票在目标账套中找不到!"},
        {"1, 1, 1, 1, 1, NULL", "导入收款单X8时出错: 字段paytypeid为空,整单不能导入!"},
    };
    int id = 0;
    QStringList expected{ReceiptStart()};
    for (const Case& c : cases) {
        ++id;
        // The first arg() fills both places marked %1, the key and the code, which gives X1 to X8.
        // The second puts a case's six values in at once, so their order must follow the column
        // list.
        Source(QStringLiteral("insert into charge (chargeid, code, billdate, ispc, amount, clientid, opid, shopid, "
                              "exemanid, bankid, paytypeid) values (%1, 'X%1', '2024-06-10', 0, 1, %2)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << QString::fromUtf8(c.logged);
    }
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kReceiptWord, 0));
    // No key was drawn for A_CHARGE: these refusals all come before a bill number is taken.
    EXPECT_EQ(LastKey(QStringLiteral("A_CHARGE")), QStringLiteral("NULL"));
}

TEST_F(ReceivableReceiptsTest, DropsTheWholeReceiptWhenASettledBillIsMissing) {
    // The held bill has billkind 1 while receipts are written as kind 2, so a code already in
    // a_charge blocks a receipt whatever the kind.
    Target(QStringLiteral("insert into a_charge (billid, billcode, billkind) values (600, 'HELD', 1)"));
    // MISSING has a good first line and a second one whose invoice has no counterpart in the
    // target. NOVIEW points at settlement 77, which the source does not hold, so its message can
    // name the kind of bill but no code.
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, "
        "  discamount) values "
        "  (1, 'MISSING', '2024-06-10', 1, 1, 1, 1, 1, 0, 9, 0), (2, 'NOVIEW', '2024-06-10', 1, 1, 1, 1, 1, 0, 9, 0),"
        "  (3, 'HELD', '2024-06-10', 1, 1, 1, 1, 1, 0, 9, 0), (4, 'FINE', '2024-06-10', 1, 1, 1, 1, 1, 0, 9, 0);"
        "insert into chargedetail (chargeid, itemno, refertype, referbillid, amount) values "
        "  (1, 1, 2, 3, 5), (1, 2, 2, 4, 4), (2, 1, 28, 77, 9), (4, 1, 2, 3, 9)"));
    Map();

    Run();

    ExpectLog(log.lines,
              QStringList{ReceiptStart(), QStringLiteral("导入收款单MISSING时出错: 引用的销售开单INV-GONE在目标账套中找不到!"),
                          QStringLiteral("导入收款单NOVIEW时出错: 引用的代销结算单在目标账套中找不到!"),
                          QStringLiteral("导入收款单HELD时出错: 单据在目标账套已存在!")} +
                  Closing(kReceiptWord, 1));
    // FINE gets 603 although 600 was the last number in use: two of the three refused receipts
    // used up a number, and such gaps are not filled again.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from a_charge order by billid")),
              Rows({{"600", "HELD"}, {"603", "FINE"}}));
    // MISSING's first line could be resolved, yet nothing of it stays behind; lines and money rows
    // exist for FINE alone.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from a_chargedetail")), Rows({{"603", "1"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from a_chargechild")), Rows({{"603"}}));
}

}  // namespace
}  // namespace billtest
