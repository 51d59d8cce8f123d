// Purchase expense allocations of the current period: p_ppurchaseapp with its lines, each
// allocating to a purchase bill the target holds and carrying that bill's store, and one
// p_ppurchaseappchild row for what is unpaid.
#include "payments_env.h"

namespace billtest {
namespace {

const QString kWord = QStringLiteral("采购费用分摊单");
// Sorted by key, so the rows can be compared as a list in the order the keys were drawn.
const QString kAllocationCodes = QStringLiteral("select billid, billcode from p_ppurchaseapp order by billid");

// The expected log of one run: the opening banner, the given lines in the order of the bills, then
// the closing lines. The count is of the bills written, not those read: in the tests below 2, 1
// and 0.
QStringList AllocationLog(const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入采购费用分摊单开始"))} + lines + Closing(kWord, count);
}

// Adds to the rows PaymentsTest provides, such as receipt R-1, which the tests refer to but do not
// insert. Each test seeds both sides, calls Map() and only then Run(), and afterwards checks the
// log as well as the target tables, since a refused bill must leave its message and no rows.
class ExpenseAllocationsTest : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A cash purchase both sides hold, from a store the target lacks.
        Target(QStringLiteral("insert into p_purchase (billid, billcode) values (501, 'C-1');"
                              "insert into p_purchasedetail (billid, itemno, goodsid) values (501, 1, 70)"));
        // The two sides are tied by code: the source's cash purchase 1 and the target's purchase
        // 501 are both C-1. The order PO-1 gets no target counterpart, because a line referring to
        // an order is carried without a link.
        Source(QStringLiteral("insert into crecieved (crecievedid, code, storeid) values (1, 'C-1', 2);"
                              "insert into porder (orderid, code) values (1, 'PO-1')"));
    }
    void Run() { import::bills::payments::ImportPurchaseExpenseAllocations(base, kFirstDay, kLastDay); }
};

TEST_F(ExpenseAllocationsTest, CarriesAnAllocationWithItsReferencesStoresAndUnpaidAmount) {
    // A-1 has every partner, A-2 lacks some that may be missing, A-3 lacks its amounts, and MAY
    // lies a day before the period, so it appears neither in the target nor in the log.
    Source(QStringLiteral(
        "insert into purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, exemanid, departmentid, "
        "  bankid, paytypeid, appamt, taxrate, taxamt, totalamt, paidamt, checkno, memo, userdef1) values "
        "  (1, 'A-1', '2024-06-10', 1, 1, 1, 1, 1, 1, 1, 10, 17, 1.7, 11.7, 5, 'CHK', '分摊', 'u1'),"
        // Paid in full; no salesman, no account; a department and pay method the target lacks.
        "  (2, 'A-2', '2024-06-11', 1, 1, 1, NULL, 2, NULL, 2, 100, NULL, 0, 100, 100, NULL, NULL, NULL),"
        "  (3, 'A-3', '2024-06-12', 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        "  (4, 'MAY', '2024-05-31', 1, 1, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL, 1, NULL, NULL, NULL, NULL);"
        "insert into purchaseappdetail (purchaseappid, itemno, goodsid, unitid, refertype, referbillid, referitemno, "
        "  price, quantity, goodsamt, appamt, unitqty, unitprice, userdef2) values "
        "  (1, 1, 1, 1, 7, 1, 1, 2, 3, 6, 4, 3, 2, 'd2'),"
        "  (1, 2, 2, 3, 7, 1, 2, 1, 1, 1, 3, 1, 1, NULL),"   // the same receipt: its store is known
        "  (1, 3, 1, 2, 26, 1, 1, 1, 1, 1, 2, 1, 1, NULL),"  // its store is not in the target
        "  (1, 4, 1, 1, 6, 1, 1, 1, 1, 1, 1, 1, 1, NULL)")); // an order is not followed
    Map();

    Run();

    // A bill without the amount it allocates is refused, not written with a NULL amount.
    ExpectLog(log.lines, AllocationLog(billtest::WithoutPartners(QStringLiteral("采购费用分摊单"), QStringLiteral("A-2"), false) +
                                           QStringList{QStringLiteral("导入采购费用分摊单A-3时出错: 字段appamt为空,整单不能导入!")},
                                       2));
    // A-1 shows the ids translated, for example client 1 to trader 20 and bank 1 to account 90.
    // The exchange rate is 1, so the lc amounts repeat the bill's own, and paydate is the bill's
    // date. In A-2 the department and pay method without counterparts become NULL instead of
    // refusing the bill.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, moneyid, accountid, paymethodid, appamt, taxrate, taxamt, totalamt, payamt, exrate, "
                  "lcappamt, lctaxamt, lctotalamt, paydate, checkno, userdef1, remark from p_ppurchaseapp "
                  "order by billid")),
              Rows({{"1", "1", "0", "A-1", "2024-06-10", "20", "20", "1", "50", "40", "30", "0", "90", "95", "10", "17",
                     "1.7", "11.7", "5", "1", "10", "1.7", "11.7", "2024-06-10", "CHK", "u1", "分摊"},
                    {"2", "1", "0", "A-2", "2024-06-11", "20", "20", "1", "NULL", "40", "NULL", "0", "NULL", "NULL",
                     "100", "NULL", "0", "100", "100", "1", "100", "0", "100", "2024-06-11", "NULL", "NULL",
                     "NULL"}}));
    // The unpaid part is the total less what was paid: 11.7 - 5 = 6.7 for A-1. For A-2 it is 100 -
    // 100 = 0, and no row is written.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, amount, lcamount from p_ppurchaseappchild")),
              Rows({{"1", "1", "6.7", "6.7"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, goodsid, skuid, unitid, price, quantity, amount, appamt, lcappamt, "
                  "unitquantity, unitprice, unitqty1, referbillcode, referbilltype, referbillid, referitemno, storeid, "
                  "userdef2 from p_ppurchaseappdetail order by billid, itemno")),
              Rows({{"1", "1", "70", "700", "80", "2", "3", "6", "4", "4", "3", "2", "3", "R-1", "4", "500", "1", "10",
                     "d2"},
                    {"1", "2", "71", "710", "82", "1", "1", "1", "3", "3", "1", "1", "1", "R-1", "4", "500", "2", "10",
                     "NULL"},
                    {"1", "3", "70", "700", "81", "1", "1", "1", "2", "2", "1", "1", "1", "C-1", "4", "501", "1", "0",
                     "NULL"},
                    {"1", "4", "70", "700", "80", "1", "1", "1", "1", "1", "1", "1", "1", "PO-1", "NULL", "NULL", "NULL",
                     "NULL", "NULL"}}));
}

TEST_F(ExpenseAllocationsTest, RefusesAnAllocationWhosePartnersGoodsOrReferencesTheTargetLacks) {
    Target(QStringLiteral("insert into p_ppurchaseapp (billid, billcode) values (700, 'OLD')"));
    // Each bill but the last has one thing wrong, and its code names it. The amounts are 0 rather
    // than left out, because a NULL amount would refuse the bill for that reason instead.
    Source(QStringLiteral(
        "insert into purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, bankid, totalamt, appamt, taxamt, paidamt) values "
        "  (1, 'ACC', '2024-06-10', 1, 1, 1, 2, 1, 0, 0, 0),"
        "  (2, 'OLD', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0),"
        "  (3, 'GOODS', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0),"
        "  (4, 'UNIT', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0),"
        "  (5, 'GONE', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0),"
        "  (6, 'OTHER', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0),"
        "  (7, 'OK', '2024-06-10', 1, 1, 1, NULL, 1, 0, 0, 0);"
        "insert into purchaseappdetail (purchaseappid, itemno, goodsid, unitid, refertype, referbillid, referitemno, "
        "  unitqty, goodsamt, appamt) values "
        "  (3, 1, 3, 4, NULL, NULL, NULL, 0, 0, 0),"
        "  (4, 1, 2, 5, NULL, NULL, NULL, 0, 0, 0),"
        "  (5, 1, 1, 1, 7, 2, 1, 0, 0, 0),"
        // The receipt's first line holds other goods.
        "  (6, 1, 2, 3, 7, 1, 1, 0, 0, 0),"
        "  (7, 1, 1, 1, 7, 1, 1, 0, 0, 0)"));
    Map();

    Run();

    // OTHER and OK refer to the same first line of receipt 1; OK passes because its goods are the
    // ones that line holds. OTHER shows that finding the referenced bill is not enough.
    ExpectLog(log.lines, AllocationLog({QStringLiteral("导入采购费用分摊单 ACC 时出错: 付款账户银行在目标账套不存在!"),
                                        QStringLiteral("导入采购费用分摊单OLD时出错: 单据在目标账套已存在!"),
                                        QStringLiteral("导入采购费用分摊单GOODS时出错: 螺母M8在目标账套中找不到!"),
                                        QStringLiteral("导入采购费用分摊单UNIT时出错: 垫片的单位在目标账套中找不到!"),
                                        QStringLiteral("导入采购费用分摊单GONE时出错: 引用的采购收货单R-GONE在目标账套中找不到!"),
                                        QStringLiteral("导入采购费用分摊单OTHER时出错: 引用的明细行 垫片 在目标账套中商品不一样!")},
                                       1));
    // The 705 shows when keys are drawn. ACC and OLD are refused before that; GOODS, UNIT, GONE
    // and OTHER are refused over their lines, after taking 701 to 704. Checking lines before
    // drawing the key would change this number.
    EXPECT_EQ(TargetRows(kAllocationCodes), Rows({{"700", "OLD"}, {"705", "OK"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, storeid from p_ppurchaseappdetail")),
              Rows({{"705", "1", "10"}}));
    // Nothing was paid, so the whole total is open: 1 - 0 = 1.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, amount from p_ppurchaseappchild")), Rows({{"705", "1"}}));
}

// The store of the bill a line allocates to lies in that bill's source store's branch: one of a
// branch the target lacks is another branch's store wherever the target holds its name. A
// branch of no name is named by its code.
TEST_F(ExpenseAllocationsTest, AStoreOfABranchTheTargetLacksRefusesTheAllocation) {
    // The target holds both receipts with matching goods, so the reference checks pass and only
    // the branch of the store is left to refuse the bills.
    Target(QStringLiteral("insert into p_purchase (billid, billcode) values (502, 'R-3'), (503, 'R-4');"
                          "insert into p_purchasedetail (billid, itemno, goodsid) values (502, 1, 70), (503, 1, 70)"));
    // Both stores bear a name the target holds, but under another branch. The allocations
    // themselves belong to shop 1, so the refusal comes from the receipts' stores. The name of
    // shop 4 is only blanks, which counts as no name, hence the code S4 in its message.
    Source(QStringLiteral(
        "insert into shop (shopid, code, name) values (3, 'S3', '三店'), (4, 'S4', '  ');"
        "insert into store (storeid, name, shopid) values (3, '主仓', 3), (4, '主仓', 4);"
        "insert into recieved (recievedid, code, billdate, storeid, totalamt) values (3, 'R-3', '2024-05-22', 3, 10),"
        "  (4, 'R-4', '2024-05-22', 4, 10);"
        "insert into purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, totalamt, appamt, taxamt, paidamt)"
        "  values (1, 'FAR', '2024-06-10', 1, 1, 1, 1, 0, 0, 0), (2, 'FAR4', '2024-06-11', 1, 1, 1, 1, 0, 0, 0);"
        "insert into purchaseappdetail (purchaseappid, itemno, goodsid, unitid, refertype, referbillid, referitemno, "
        "  unitqty, goodsamt, appamt) values (1, 1, 1, 1, 7, 3, 1, 0, 0, 0), (2, 1, 1, 1, 7, 4, 1, 0, 0, 0)"));
    Map();
    // Takes out what has been logged so far, so that the comparison starts at the import's own
    // banner.
    TakeLog();

    Run();

    ExpectLog(log.lines, AllocationLog({QStringLiteral("导入采购费用分摊单FAR时出错: 仓库主仓在目标账套中只属于分支机构总部,"
                                                       "它在源账套所属的分支机构三店中没有,整单不能导入!"),
                                        QStringLiteral("导入采购费用分摊单FAR4时出错: 仓库主仓在目标账套中只属于分支机构总部,"
                                                       "它在源账套所属的分支机构(编码S4)中没有,整单不能导入!")},
                                       0));
    // A store missing by name is written as 0, as in the first test; a name found only under
    // another branch refuses the whole bill, so nothing is written here.
    EXPECT_EQ(TargetRows(kAllocationCodes), Rows({}));
}

}  // namespace
}  // namespace billtest
