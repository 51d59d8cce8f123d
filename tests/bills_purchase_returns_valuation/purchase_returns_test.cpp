// Purchase returns of the current period: preturn/prdetail into p_purchase/p_purchasedetail as
// bills of kind 2 with negative quantities and amounts, and a p_purchasechild row for what the
// supplier has not refunded, all in one target transaction.
#include "bills/bills_env.h"

namespace billtest {
namespace {

const QString kReturnWord = QStringLiteral("采购退货单");
const QString kReturnHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, departmentid, "
    "projectid, moneyid, notetype, contactphone, contactfax, linkman, amount, payamt, accountid, exrate, lcamount, "
    "lcpayamt, termdays, userdef1, userdef15, remark from p_purchase where billkind = 2 order by billid");
const QString kReturnLines = QStringLiteral(
    "select billid, itemno, storeid, goodsid, skuid, unitid, price, quantity, unitprice, disc, taxrate, taxprice, "
    "amount, lcprice, lcunitprice, lctaxprice, lctaxamt, lcgoodsamt, lcamount, unitquantity, unitqty1, taxamt, "
    "goodsamt, batchcode, productdate, validdate, origtaxprice, origprice, islargess, userdef1, userdef15, "
    "referbilltype, referbillid, referitemno, referbillcode from p_purchasedetail where billid > 401 "
    "order by billid, itemno");
const QString kDueRows =
    QStringLiteral("select billid, itemno, paydate, amount, lcamount from p_purchasechild order by billid");
const QString kReturnCodes = QStringLiteral("select billid, billcode from p_purchase order by billid");

QStringList ReturnLog(const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入采购退货单开始"))} + lines + Closing(kReturnWord, count);
}

class PurchaseReturnsTest : public BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        // Bills a returned line may come from, each already carried into the target: an order,
        // a valuation receipt, a receipt and a cash purchase.
        Source(QStringLiteral(
            "insert into porder (orderid, code) values (1, 'PO-1');"
            "insert into valuedrcvd (billid, code) values (1, 'VR-1');"
            "insert into recieved (recievedid, code) values (1, 'R-1'), (2, 'R-GONE');"
            "insert into crecieved (crecievedid, code) values (1, 'C-1')"));
        Target(QStringLiteral(
            "insert into p_order (billid, billcode) values (200, 'PO-1');"
            "insert into p_orderdetail (billid, itemno, goodsid) values (200, 1, 70);"
            "insert into p_value (billid, billcode) values (300, 'VR-1');"
            "insert into p_valuedetail (billid, itemno, goodsid) values (300, 2, 71);"
            "insert into p_purchase (billid, billcode, billkind) values (400, 'R-1', 1), (401, 'C-1', 1);"
            "insert into p_purchasedetail (billid, itemno, goodsid) values (400, 3, 70), (401, 1, 71)"));
    }
    void Run() { import::bills::purchase::ImportPurchaseReturns(base, kFirstDay, kLastDay); }
    // A return of the period with the partners the target knows.
    void Return(int id, const QString& code, const QString& more = QString(), const QString& values = QString()) {
        // A real account set holds the return's total; a test that sets its own names it in more.
        const bool total = more.contains(QLatin1String("totalamt"));
        Source(QStringLiteral("insert into preturn (preturnid, code, billdate, clientid, opid, shopid%1) values "
                              "(%2, '%3', '2024-06-10', 1, 1, 1%4)")
                   .arg(total ? more : more + QStringLiteral(", totalamt"))
                   .arg(id)
                   .arg(code, total ? values : values + QStringLiteral(", 0")));
    }
};

TEST_F(PurchaseReturnsTest, CarriesARefundedReturnWithNegativeQuantitiesAndItsReferences) {
    Source(QStringLiteral(
        "insert into preturn (preturnid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  storeid, bankid, linkmanid, billtypeid, phone, fax, contator, totalamt, backmoney, memo, userdef1, "
        "  userdef15) values "
        "  (5, 'PR-1', '2024-06-10', 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, '0571-1', '0571-2', '退货人', 250, 'T', '备注', "
        "   'u1', 'u15');"
        "insert into prdetail (preturnid, itemno, goodsid, unitid, price, quantity, unitprice, disc, taxrate, amount, "
        "  taxamt, goodsamt, unitqty, batchcode, produceddate, validdate, nprice, ispresent, refertype, referbillid, "
        "  referitemno, userdef1, userdef15) values "
        "  (5, 1, 1, 1, 10, 3, 10, 100, 17, 35.1, 5.1, 30, 3, 'B1', '2024-01-01', '2025-01-01', 11.7, 'T', 6, 1, 1, "
        "   'l1', 'l15'),"
        // Nothing counted on this line: NULL stays NULL through the change of sign, 0 stays 0; another
        // return is no bill a return follows.
        "  (5, 2, 2, 3, 5, 0, 5, NULL, NULL, 0, 0, 0, 0, NULL, NULL, NULL, 5, NULL, 8, 1, 1, "
        "   NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, ReturnLog({}, 1));
    // The target's own purchase bills hold keys up to 401: the new one comes after them.
    EXPECT_EQ(TargetRows(kReturnHeaders),
              Rows({{"402", "2", "0", "PR-1", "2024-06-10", "20", "20", "1", "50", "40", "30", "60", "0", "3",
                     "0571-1", "0571-2", "钱七", "-250", "-250", "90", "1", "-250", "-250", "NULL", "u1", "u15",
                     "备注"}}));
    // 10 × 1.17 = 11.7 with tax; 11.7 / 1.17 = 10 without.
    EXPECT_EQ(TargetRows(kReturnLines),
              Rows({{"402", "1", "10", "70", "700", "80", "10", "-3", "10", "100", "17", "11.7", "-35.1", "10", "10",
                     "11.7", "-5.1", "-30", "-35.1", "-3", "-3", "-5.1", "-30", "B1", "2024-01-01", "2025-01-01",
                     "11.7", "10", "1", "l1", "l15", "2", "200", "1", "PO-1"},
                    {"402", "2", "10", "71", "710", "82", "5", "0", "5", "NULL", "NULL", "5", "0", "5", "5",
                     "5", "0", "0", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL", "5", "5",
                     "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // Refunded: nothing left to be paid back.
    EXPECT_TRUE(TargetRows(kDueRows).isEmpty());
    EXPECT_EQ(LastKey(QStringLiteral("P_PURCHASE")), QStringLiteral("402"));
}

TEST_F(PurchaseReturnsTest, SchedulesTheUnrefundedRestOverACent) {
    struct Case {
        const char* total;
        const char* backmoney;
        const char* amount;      // the header's amount; nullptr: the return is refused
        const char* dueAmount;   // nullptr: no due-date row
    };
    // The rule sales returns keep: anything over a cent stays owed; a return without its total
    // is refused rather than written without one.
    const Case cases[] = {
        {"250", "'F'", "-250", "-250"}, {"250", "NULL", "-250", "-250"}, {"1.40", "'t'", "-1.4", nullptr},
        {"-3", "'F'", "3", "3"},        {"0.40", "'F'", "-0.4", "-0.4"}, {"0", "NULL", "0", nullptr},
        {"NULL", "'F'", nullptr, nullptr}, {"250", "'T'", "-250", nullptr}, {"0.01", "'F'", "-0.01", nullptr},
    };
    int id = 0;
    int written = 0;
    QStringList refusals;
    QList<QStringList> headers, dueRows;
    for (const Case& c : cases) {
        ++id;
        Return(id, QStringLiteral("D%1").arg(id), QStringLiteral(", bankid, totalamt, backmoney"),
               QStringLiteral(", 1, %1, %2").arg(QString::fromLatin1(c.total), QString::fromLatin1(c.backmoney)));
        if (!c.amount) {
            refusals << QStringLiteral("导入采购退货单D%1时出错: 字段totalamt为空,整单不能导入!").arg(id);
            continue;
        }
        ++written;
        // A flag reads in any case: 't' is refunded as 'T' is.
        const bool refunded = QString::fromLatin1(c.backmoney).toUpper() == QStringLiteral("'T'");
        const QString amount = QString::fromLatin1(c.amount);
        const QString billId = QString::number(401 + id);
        headers << QStringList{billId, amount, refunded ? amount : QStringLiteral("0"),
                               refunded ? QStringLiteral("90") : QStringLiteral("NULL")};
        if (c.dueAmount)
            dueRows << QStringList{billId, QStringLiteral("1"), QStringLiteral("2024-06-10"),
                                   QString::fromLatin1(c.dueAmount), QString::fromLatin1(c.dueAmount)};
    }
    Map();

    Run();

    ExpectLog(log.lines, ReturnLog(refusals, written));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, amount, payamt, accountid from p_purchase where billkind = 2 "
                                        "order by billid")),
              headers);
    EXPECT_EQ(TargetRows(kDueRows), dueRows);
}

TEST_F(PurchaseReturnsTest, RefusesAReturnWhosePartnersTheTargetLacks) {
    struct Case {
        const char* assignments;   // over a return whose partners all map
        const char* logged;        // after "导入采购退货单 X 时出错: "; empty: imported
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    const Case cases[] = {
        {"memo = NULL", ""},
        {"clientid = NULL", "字段clientid为空,整单不能导入!", true},
        {"clientid = 2, opid = 2", "供应商丙单位在目标账套不存在!"},
        {"opid = 2", "操作员王五在目标账套不存在!"},
        {"shopid = 2", "分支机构分店在目标账套不存在!"},
        {"exemanid = 2, storeid = 2", "业务员赵六在目标账套不存在!"},
        {"storeid = 2, bankid = 2", "仓库旧仓在目标账套不存在!"},
        {"bankid = 2", "付款账户银行在目标账套不存在!"},
        // A department and a project the target lacks carry no check.
        {"departmentid = 2, projectid = 2", ""},
    };
    int id = 0;
    QStringList expected;
    for (const Case& c : cases) {
        ++id;
        Return(id, QStringLiteral("X%1").arg(id));
        Source(QStringLiteral("update preturn set %1 where preturnid = %2").arg(QString::fromLatin1(c.assignments)).arg(id));
        if (*c.logged)
            expected << (c.empty ? QStringLiteral("导入采购退货单X%1时出错: ") : QStringLiteral("导入采购退货单 X%1 时出错: ")).arg(id) +
                            QString::fromUtf8(c.logged);
    }
    Map();

    Run();

    ExpectLog(log.lines, ReturnLog(expected + billtest::WithoutPartners(QStringLiteral("采购退货单"), QStringLiteral("X9")), 2));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode, empid, departmentid, projectid from p_purchase "
                                        "where billkind = 2 order by billid")),
              Rows({{"X1", "NULL", "NULL", "NULL"}, {"X9", "NULL", "NULL", "NULL"}}));
    // Refused before any key was drawn.
    EXPECT_EQ(LastKey(QStringLiteral("P_PURCHASE")), QStringLiteral("403"));
}

TEST_F(PurchaseReturnsTest, DropsTheWholeReturnAtItsFirstRefusedLine) {
    // Goods the target costs piece by piece; goods it does not hold.
    Target(QStringLiteral("insert into l_goods (goodsid, name, specs, costtype) values (72, '螺母', 'M8', 2);"
                          "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
                          "  (84, 72, '个', 1, 0, 1)"));
    Source(QStringLiteral("insert into goods (goodsid, code, name, specs, unit) values (4, 'G4', '垫圈', '', '个');"
                          "insert into goodsunit (unitid, goodsid, unitname) values (6, 4, '个')"));
    for (int id = 1; id <= 7; ++id) Return(id, QStringLiteral("L%1").arg(id));
    Source(QStringLiteral(
        "insert into prdetail (preturnid, itemno, goodsid, unitid, unitprice, nprice, refertype, referbillid, "
        "  referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, NULL, NULL, 0, 0, 0, 0), (1, 2, 3, 4, 1, 1, 0, NULL, NULL, 0, 0, 0, 0), (1, 3, 4, 6, 1, 1, 0, NULL, NULL, 0, 0, 0, 0),"
        "  (2, 1, 4, 6, 1, 1, 0, NULL, NULL, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, 0, NULL, NULL, 0, 0, 0, 0), (3, 2, 1, 9, 1, 1, 0, NULL, NULL, 0, 0, 0, 0),"
        "  (4, 1, 1, 1, 1, 1, 7, 2, 1, 0, 0, 0, 0),"
        "  (5, 1, 1, 1, 1, 1, 26, 1, 1, 0, 0, 0, 0),"
        "  (6, 1, 1, 1, 1, 1, 7, 1, 3, 0, 0, 0, 0), (6, 2, 2, 3, 1, 1, 22, 1, 2, 0, 0, 0, 0), (6, 3, 2, 3, 1, 1, 26, 1, 1, 0, 0, 0, 0),"
        // A consignment is no bill a return follows.
        "  (7, 1, 1, 1, 1, 1, 27, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              ReturnLog({QStringLiteral("导入采购退货单L1时出错: 螺母 M8 在目标账套中是个别计价商品,整单不能导入!"),
                         QStringLiteral("导入采购退货单L2时出错: 垫圈  在目标账套中找不到!"),
                         QStringLiteral("导入采购退货单L3时出错: 单位ID 9 在源账套中不存在,整单不能导入!"),
                         QStringLiteral("导入采购退货单L4时出错: 引用的采购收货单R-GONE在目标账套中找不到!"),
                         QStringLiteral("导入采购退货单L5时出错: 引用的明细行 螺丝 M6在目标账套中商品不一样!")},
                        2));
    // Each refused return used up its key; nothing of it was sent.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, referbilltype, referbillid, referitemno, "
                                        "referbillcode from p_purchasedetail where billid > 401 order by billid, itemno")),
              Rows({{"407", "1", "4", "400", "3", "R-1"},
                    {"407", "2", "3", "300", "2", "VR-1"},
                    {"407", "3", "4", "401", "1", "C-1"},
                    {"408", "1", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(kReturnCodes).size(), 4);
}

TEST_F(PurchaseReturnsTest, RefusesACodeAnyPurchaseBillHolds) {
    Return(1, QStringLiteral("R-1"));
    Return(2, QStringLiteral("PR-2"));
    Map();

    Run();

    // R-1 is a receipt's code in the source too: told as repeated there, not as the target's.
    ExpectLog(log.lines, ReturnLog({QStringLiteral("导入采购退货单R-1时出错: 单据编号在源账套中重复使用,不能导入!")}, 1));
    EXPECT_EQ(TargetRows(kReturnCodes), Rows({{"400", "R-1"}, {"401", "C-1"}, {"402", "PR-2"}}));
}

TEST_F(PurchaseReturnsTest, RollsBackAReturnWhoseDueRowTheTargetRefuses) {
    Target(QStringLiteral("alter table p_purchasechild add constraint no_small check (amount < -10)"));
    Return(1, QStringLiteral("SMALL"), QStringLiteral(", totalamt"), QStringLiteral(", 5"));
    Return(2, QStringLiteral("BIG"), QStringLiteral(", totalamt"), QStringLiteral(", 50"));
    Source(QStringLiteral("insert into prdetail (preturnid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
                          "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (2, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ASSERT_EQ(log.lines.size(), 5);
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("导入采购退货单SMALL时出错: ")));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_small"))) << log.lines[1].toStdString();
    ExpectLog(log.lines.mid(2), Closing(kReturnWord, 1));
    // Header and lines went back with the refused due-date row.
    EXPECT_EQ(TargetRows(kReturnCodes), Rows({{"400", "R-1"}, {"401", "C-1"}, {"403", "BIG"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from p_purchasedetail where billid > 401")), Rows({{"403"}}));
    EXPECT_EQ(TargetRows(kDueRows), Rows({{"403", "1", "2024-06-10", "-50", "-50"}}));
}

TEST_F(PurchaseReturnsTest, APeriodWithoutReturnsLogsTheCountZero) {
    Map();
    Run();
    ExpectLog(log.lines, ReturnLog({}, 0));
}

}  // namespace
}  // namespace billtest
