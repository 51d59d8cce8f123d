// Purchase receipts and cash purchases of the current period: into p_purchase and
// p_purchasedetail with their store, their references to orders and valuation receipts
// already in the target, and one p_purchasechild payment row, all in one transaction.
#include "bills_env.h"

namespace billtest {
namespace {

const QString kReceipt = QStringLiteral("采购收货单");
const QString kCash = QStringLiteral("现款采购单");
// The expected rows list their 26 values in exactly this column order, so a column added or moved
// here shifts the headers expected for receipts and for cash purchases alike. Sorting by billid
// keeps the comparison independent of how the rows are stored.
const QString kReceiptHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, departmentid, "
    "projectid, moneyid, exrate, contactphone, linkman, notetype, contactfax, termdays, accountid, amount, lcamount, "
    "payamt, lcpayamt, userdef1, remark from p_purchase order by billid");
const QString kReceiptLines = QStringLiteral(
    "select billid, itemno, storeid, goodsid, unitid, taxprice, origprice, referbilltype, referbillid, referitemno, "
    "referbillcode from p_purchasedetail order by billid, itemno");
// Sorting by billid alone is enough, because each bill has a single payment row with itemno 1.
const QString kPayments =
    QStringLiteral("select billid, itemno, paydate, amount, lcamount from p_purchasechild order by billid");
const QString kReceiptCodes = QStringLiteral("select billid, billcode from p_purchase order by billid");

// Builds the whole log expected of one run: the opening banner, the error lines in the order
// given, then the closing lines with the number of bills carried. Refused bills are not in that
// count, so a test with four refusals out of five passes 1.
QStringList Log(const QString& word, const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入") + word + QStringLiteral("开始"))} + lines + Closing(word, count);
}

class PurchaseReceiptsTest : public BillsTest {
protected:
    // The base fixture is set up first, then the bills that lines refer to. PO-1 lies in June and
    // can be imported, while PO-MISSING is dated in April, so the target never gets it and a line
    // referring to it must fail.
    void SetUp() override {
        BillsTest::SetUp();
        // Bills a line may refer to: an order of this period in the source, a valuation
        // receipt already carried in an earlier run.
        Source(QStringLiteral(
            "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
            "  (1, 'PO-1', '2024-06-02', 1, 1, 1, 0), (2, 'PO-MISSING', '2024-04-02', 1, 1, 1, 0);"
            "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
            "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (1, 2, 2, 3, 1, 1, 0, 0, 0, 0);"
            "insert into valuedrcvd (billid, code) values (1, 'VR-1')"));
        // The same valuation receipt is billid 1 in the source and 300 here. Only the code VR-1
        // links the two, so a carried line has to end up with 300, not with the id it had in the
        // source.
        Target(QStringLiteral("insert into p_value (billid, billcode) values (300, 'VR-1');"
                              "insert into p_valuedetail (billid, itemno, goodsid) values (300, 4, 70)"));
    }
    void Receipts() { import::bills::purchase::ImportPurchaseReceipts(base, kFirstDay, kLastDay); }
    void Cash() { import::bills::purchase::ImportCashPurchases(base, kFirstDay, kLastDay); }
};

// Follows one receipt through header, lines and payment row, with three lines that differ in
// reference type, tax rate and unit.
TEST_F(PurchaseReceiptsTest, CarriesAReceiptWithItsStoreReferencesAndPaymentRow) {
    // Reference type 6 points to a purchase order and is stored as 2, type 22 points to a
    // valuation receipt and is stored as 3. Type 7 leaves all four reference columns NULL without
    // refusing the bill. As linkmanid is NULL, the contact comes from contator.
    Source(QStringLiteral(
        "insert into recieved (recievedid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  linkmanid, storeid, billtypeid, phone, fax, contator, termdays, totalamt, memo, userdef1) values "
        "  (5, 'R-1', '2024-06-10', 1, 1, 1, 1, 1, 1, NULL, 1, 3, '0571-1', '0571-2', '收货人', 30, 123.4, '备注', 'u1');"
        "insert into rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, taxrate, refertype, "
        "  referbillid, referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (5, 1, 1, 1, 85.47, 100, 17, 6, 1, 1, 0, 0, 0, 0),"
        "  (5, 2, 1, 2, 10, 10, NULL, 22, 1, 4, 0, 0, 0, 0),"
        "  (5, 3, 2, 3, 10, 10, 0, 7, 1, 1, 0, 0, 0, 0)"));   // a reference the receipts do not follow
    Map();

    // The order runs first in the bill list, so the receipt finds it.
    import::bills::purchase::ImportPurchaseOrders(base, kFirstDay, kLastDay);
    // Takes the lines of the order import out of the log, so that the comparison below sees the
    // receipts' run alone.
    TakeLog();
    Receipts();

    ExpectLog(log.lines, Log(kReceipt, {}, 1));
    EXPECT_EQ(TargetRows(kReceiptHeaders),
              Rows({{"1", "1", "0", "R-1", "2024-06-10", "20", "20", "1", "50", "40", "30", "60", "0", "1", "0571-1",
                     "收货人", "3", "0571-2", "30", "NULL", "123.4", "123.4", "NULL", "NULL", "u1", "备注"}}));
    // With a tax rate of 17, taxprice is unitprice with tax, 85.47 * 1.17 = 99.9999, and origprice
    // is nprice without it, 100 / 1.17 = 85.4700854701 to ten decimals. A NULL rate gives the same
    // result as a rate of 0: both prices stay 10.
    EXPECT_EQ(TargetRows(kReceiptLines),
              Rows({{"1", "1", "10", "70", "80", "99.9999", "85.4700854701", "2", "1", "1", "PO-1"},
                    {"1", "2", "10", "70", "81", "10", "10", "3", "300", "4", "VR-1"},
                    {"1", "3", "10", "71", "82", "10", "10", "NULL", "NULL", "NULL", "NULL"}}));
    // The payment falls due termdays after the bill date: 10 June plus 30 days is 10 July, even
    // though that lies beyond the imported period.
    EXPECT_EQ(TargetRows(kPayments), Rows({{"1", "1", "2024-07-10", "123.4", "123.4"}}));
}

// Covers the payment row for a term of 30 days, of zero and of NULL, and then a NULL total, which
// must undo a bill whose other data is valid.
TEST_F(PurchaseReceiptsTest, SchedulesThePaymentAfterTheTermAndRefusesAReceiptWithoutTotal) {
    Source(QStringLiteral(
        "insert into recieved (recievedid, code, billdate, clientid, shopid, opid, termdays, totalamt) values "
        "  (1, 'T30', '2024-06-10', 1, 1, 1, 30, 50),"
        "  (2, 'T0', '2024-06-10', 1, 1, 1, 0, 0),"
        "  (3, 'TNULL', '2024-06-10', 1, 1, 1, NULL, 7.5),"
        "  (4, 'NOTOTAL', '2024-06-11', 1, 1, 1, 5, NULL);"
        "insert into rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values (4, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Receipts();

    // The payment statement of a bill without total cannot be read: the whole bill goes back.
    ExpectLog(log.lines, Log(kReceipt, {QStringLiteral("导入采购收货单NOTOTAL时出错: …")}, 3));
    // A NULL term counts as zero days, so T0 and TNULL are both due on the bill date. A total of 0
    // is still a total and gets its row; only NULL refuses the bill.
    EXPECT_EQ(TargetRows(kPayments), Rows({{"1", "1", "2024-07-10", "50", "50"},
                                           {"2", "1", "2024-06-10", "0", "0"},
                                           {"3", "1", "2024-06-10", "7.5", "7.5"}}));
    EXPECT_EQ(TargetRows(kReceiptCodes), Rows({{"1", "T30"}, {"2", "T0"}, {"3", "TNULL"}}));
    // NOTOTAL is the only bill here that has a line, so an empty detail table shows that its line
    // was undone together with its header.
    EXPECT_TRUE(TargetRows(QStringLiteral("select * from p_purchasedetail")).isEmpty());
}

// Each of the first four receipts breaks one rule and is refused alone; the fifth is still carried
// after them, so one refusal does not stop the run.
TEST_F(PurchaseReceiptsTest, RefusesAReceiptWhoseStoreOrReferenceTheTargetLacks) {
    // The order is put straight into the target with one line, itemno 1 for goods 70. The cases
    // below differ from it in one point each.
    Target(QStringLiteral("insert into p_order (billid, billcode) values (200, 'PO-1');"
                          "insert into p_orderdetail (billid, itemno, goodsid) values (200, 1, 70)"));
    Source(QStringLiteral(
        "insert into recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) values "
        "  (1, 'OLDSTORE', '2024-06-10', 1, 1, 1, 2, 1),"
        "  (2, 'NOORDER', '2024-06-10', 1, 1, 1, 1, 1),"
        "  (3, 'NOLINE', '2024-06-10', 1, 1, 1, 1, 1),"
        "  (4, 'OTHERGOODS', '2024-06-10', 1, 1, 1, 1, 1),"
        "  (5, 'NOSTORE', '2024-06-10', 1, 1, 1, NULL, 1);"
        "insert into rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, refertype, referbillid, "
        "  referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (2, 1, 1, 1, 1, 1, 6, 2, 1, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, 6, 1, 9, 0, 0, 0, 0),"
        "  (4, 1, 2, 3, 1, 1, 6, 1, 1, 0, 0, 0, 0),"
        "  (5, 1, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0)"));
    Map();

    Receipts();

    // The errors come in the order of recievedid. The two messages about a line name the goods and
    // then the specs after a blank, which is why the blank after 垫片 is part of the expected text.
    ExpectLog(log.lines,
              Log(kReceipt,
                  {QStringLiteral("导入采购收货单 OLDSTORE 时出错: 仓库旧仓在目标账套不存在!"),
                   QStringLiteral("导入采购收货单NOORDER时出错: 引用的采购订单PO-MISSING在目标账套中找不到!"),
                   QStringLiteral("导入采购收货单NOLINE时出错: 引用的明细行 螺丝 M6在目标账套中找不到!"),
                   QStringLiteral("导入采购收货单OTHERGOODS时出错: 引用的明细行 垫片 在目标账套中商品不一样!")},
                  1));
    // No store named: the lines go without one.
    EXPECT_EQ(TargetRows(QStringLiteral("select p.billcode, d.storeid from p_purchase p join p_purchasedetail d "
                                        "on d.billid = p.billid")),
              Rows({{"NOSTORE", "NULL"}}));
}

// A cash purchase lands in p_purchase with the same billkind 1 as a receipt, but it also carries
// an account and the amount paid.
TEST_F(PurchaseReceiptsTest, CarriesACashPurchasePaidFromItsAccount) {
    // Bank 1 has a counterpart in the target, bank 2 has none, and the third bill names no bank.
    // The first bill gives both linkmanid and contator, to show which of them wins.
    Source(QStringLiteral(
        "insert into crecieved (crecievedid, code, billdate, clientid, shopid, opid, storeid, bankid, billtypeid, "
        "  linkmanid, contator, totalamt) values "
        "  (1, 'C-1', '2024-06-10', 1, 1, 1, 1, 1, 4, 1, '收货人', 99.5),"
        "  (2, 'C-BANK', '2024-06-11', 1, 1, 1, 1, 2, 4, NULL, NULL, 1),"
        "  (3, 'C-NOACCOUNT', '2024-06-12', 1, 1, 1, NULL, NULL, 4, NULL, NULL, 8);"
        "insert into crcvddetail (crecievedid, itemno, goodsid, unitid, unitprice, nprice, taxrate, refertype, "
        "  referbillid, referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 85.47, 100, 17, 22, 1, 4, 0, 0, 0, 0)"));
    Map();

    Cash();

    ExpectLog(log.lines,
              Log(kCash, {QStringLiteral("导入现款采购单 C-BANK 时出错: 付款账户银行在目标账套不存在!")}, 2));
    // The linked contact 钱七 wins over the text in contator. payamt and lcpayamt equal the total,
    // where a receipt leaves them NULL. A bill without a bank is carried with a NULL account, and
    // it gets billid 2 although it was third in the source: the refused C-BANK uses up no number.
    EXPECT_EQ(TargetRows(kReceiptHeaders),
              Rows({{"1", "1", "0", "C-1", "2024-06-10", "20", "20", "1", "NULL", "40", "NULL", "NULL", "0", "1",
                     "NULL", "钱七", "4", "NULL", "NULL", "90", "99.5", "99.5", "99.5", "99.5", "NULL", "NULL"},
                    {"2", "1", "0", "C-NOACCOUNT", "2024-06-12", "20", "20", "1", "NULL", "40", "NULL", "NULL", "0",
                     "1", "NULL", "NULL", "4", "NULL", "NULL", "NULL", "8", "8", "8", "8", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(kReceiptLines), Rows({{"1", "1", "10", "70", "80", "99.9999", "85.4700854701", "3", "300", "4",
                                                "VR-1"}}));
    // Cash purchases are paid on the bill date itself, with no term added.
    EXPECT_EQ(TargetRows(kPayments),
              Rows({{"1", "1", "2024-06-10", "99.5", "99.5"}, {"2", "1", "2024-06-12", "8", "8"}}));
}

// Both kinds write p_purchase, so a code used by one kind is taken for the other.
TEST_F(PurchaseReceiptsTest, ReceiptsAndCashPurchasesShareTheirCodes) {
    Source(QStringLiteral(
        "insert into recieved (recievedid, code, billdate, clientid, shopid, opid, totalamt) values "
        "  (1, 'SAME', '2024-06-10', 1, 1, 1, 1);"
        "insert into crecieved (crecievedid, code, billdate, clientid, shopid, opid, totalamt) values "
        "  (1, 'SAME', '2024-06-10', 1, 1, 1, 1), (2, 'UNIT', '2024-06-10', 1, 1, 1, 1);"
        "insert into crcvddetail (crecievedid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (2, 1, 2, 5, 1, 1, 0, 0, 0, 0)"));
    Map();

    Receipts();
    // Receipts has to run before Cash: the receipt takes the code SAME, and the cash purchase that
    // comes second is the one refused. Its log is cleared here so that only the second run is
    // compared.
    TakeLog();
    Cash();

    // The unit line of the cash purchases names the kind in its own words.
    ExpectLog(log.lines, Log(kCash,
                             {QStringLiteral("导入现款采购单SAME时出错: 单据编号在源账套中重复使用,不能导入!"),
                              QStringLiteral("导入款采购单UNIT时出错: 垫片  单位:箱在目标账套中找不到!")},
                             0));
    // Neither cash purchase leaves a header behind, not even UNIT, where only the unit of its
    // single line was at fault.
    EXPECT_EQ(TargetRows(kReceiptCodes), Rows({{"1", "SAME"}}));
}

}  // namespace
}  // namespace billtest
