// Sales bills of the current period: invoice/saledetail into s_sale/s_saledetail with one
// payment-schedule row in s_salechild per bill.
#include "sales_env.h"

namespace salestest {
namespace {

// Passed to Closing() together with the number of bills carried, not the number tried. The error
// lines below contain the same word as literals and have to change with it.
const QString kInvoiceWord = QStringLiteral("销售开单");

QString InvoiceStart() { return Banner(QStringLiteral("导入销售开单开始")); }

// Invoices share s_sale with cash sales and returns, so codes and keys are common to these kinds.
// What sets this kind apart is the s_salechild row, and the tests therefore check header, lines
// and payment row together: a bill has to arrive with its parts or not at all.
class SalesInvoicesTest : public SalesTest {
protected:
    // Can be repeated within a test without another Map(); the second call then meets the bills
    // written by the first.
    void Run() { import::bills::sales::ImportSalesInvoices(base, kFirstDay, kLastDay); }
};

// Follows two bills through header, lines and payment schedule. SI-2 has no lines at all and is
// still carried, counted and given a payment row, so lines are not a condition for a bill.
TEST_F(SalesInvoicesTest, CarriesABillWithItsHeaderLinesAndPaymentRow) {
    Source(QStringLiteral(
        "insert into invoice (invoiceid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  storeid, linkmanid, phone, fax, contator, billtypeid, termdays, totalamt, memo, userdef1, userdef15) values "
        "  (4, 'SI-1', '2024-06-15', 1, 3, 1, 1, 1, 1, 1, NULL, '0571-1', '0571-2', '自己', 3, 30, 1200.5, '备注', "
        "   'u1', 'u15'),"
        "  (5, 'SI-2', '2024-06-30', NULL, 3, 1, 1, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, 1200, NULL, "
        "   NULL, NULL);"
        "insert into saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, disc, taxrate, amount, "
        "  unitprice, taxamt, goodsamt, batchcode, validdate, produceddate, unitqty, nprice, ispresent, refertype, "
        "  userdef1, userdef15) values "
        "  (4, 1, 1, 2, 0.8333, 12, 100, 17, 10, 10, 1.7, 11.7, 'B1', '2025-01-01', '2024-01-01', 1, 117, 'T', 2, "
        "   'l1', 'l15'),"
        "  (4, 2, 2, 3, 5, 3, 100, NULL, 15, 5, 0, 15, NULL, NULL, NULL, 3, 5, 'F', NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{InvoiceStart()} + Closing(kInvoiceWord, 2));
    // payamt and accountid stay NULL for both bills, unlike a cash sale, because an invoice is
    // still to be paid. SI-1 keeps its termdays of 30, from which the due date checked further
    // down is reckoned: 2024-06-15 plus 30 days is 2024-07-15.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, exrate, notetype, contactphone, contactfax, linkman, termdays, "
                  "amount, lcamount, payamt, accountid, userdef1, userdef15, remark from s_sale order by billid")),
              Rows({{"1", "1", "0", "SI-1", "2024-06-15", "21", "21", "1", "50", "40", "30", "60", "0", "1", "3",
                     "0571-1", "0571-2", "自己", "30", "1200.5", "1200.5", "NULL", "NULL", "u1", "u15", "备注"},
                    {"2", "1", "0", "SI-2", "2024-06-30", "21", "21", "1", "NULL", "40", "NULL", "NULL", "0", "1",
                     "NULL", "NULL", "NULL", "钱七", "NULL", "1200", "1200", "NULL", "NULL", "NULL", "NULL",
                     "NULL"}}));
    // Every line takes the bill's store; a reference type other than a sales order is not followed.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, storeid, goodsid, skuid, unitid, price, quantity, taxrate, amount, unitprice, "
                  "taxprice, lctaxprice, lcamount, lctaxamt, lcgoodsamt, unitquantity, unitqty1, origtaxprice, "
                  "origprice, islargess, batchcode, productdate, validdate, userdef1, userdef15, referbilltype, "
                  "referbillid, referitemno, referbillcode from s_saledetail order by billid, itemno")),
              Rows({{"1", "1", "10", "70", "700", "81", "0.8333", "12", "17", "10", "10", "11.7", "11.7", "10", "1.7",
                     "11.7", "1", "1", "117", "100", "1", "B1", "2024-01-01", "2025-01-01", "l1", "l15", "NULL",
                     "NULL", "NULL", "NULL"},
                    {"1", "2", "10", "71", "710", "82", "5", "3", "NULL", "15", "5", "5", "5", "15", "0", "15", "3",
                     "3", "5", "5", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // Due after the term; without a term on the bill date.
    EXPECT_EQ(TargetRows(kSaleChildren),
              Rows({{"1", "1", "2024-07-15", "1200.5", "1200.5"}, {"2", "1", "2024-06-30", "1200", "1200"}}));
    // Two bills draw exactly two keys. The key counter goes by the table name in capitals.
    EXPECT_EQ(LastKey(QStringLiteral("S_SALE")), QStringLiteral("2"));
}

// Checks the two ways a code can clash, with a bill in the target and with an earlier bill of the
// same source, and that running the import again adds nothing.
TEST_F(SalesInvoicesTest, RefusesCodesAnyTargetSaleBillHoldsAndImportsEachBillOnce) {
    // A cash sale of an earlier run holds the code as well.
    Target(QStringLiteral("insert into s_sale (billid, billkind, billcode) values (500, 1, 'OLD')"));
    // Of the two TWICE bills the one with the lower id is carried and the later one refused. The
    // doubled quote is SQL for the code O'Brien, which has to survive both the lookup in the
    // target and the insert.
    Source(QStringLiteral(
        "insert into invoice (invoiceid, code, billdate, clientid, opid, shopid, totalamt) values "
        "  (1, 'OLD', '2024-06-10', 3, 1, 1, 1), (2, 'TWICE', '2024-06-10', 3, 1, 1, 2), "
        "  (3, 'TWICE', '2024-06-11', 3, 1, 1, 3), (4, 'O''Brien', '2024-06-12', 3, 1, 1, 4)"));
    Map();

    Run();
    ExpectLog(TakeLog(), {InvoiceStart(), QStringLiteral("导入销售开单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入销售开单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"), Closing(kInvoiceWord, 2)[0],
                          Closing(kInvoiceWord, 2)[1], QString()});
    // The keys 501 and 502 leave no gap, so a bill refused for its code does not draw one.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"500", "OLD"}, {"501", "TWICE"}, {"502", "O'Brien"}}));

    Run();
    // Bill 2 now fails because the target holds TWICE, while bill 3 keeps the message about the
    // source duplicate although the target holds its code as well: the source duplicate takes
    // precedence.
    ExpectLog(TakeLog(), {InvoiceStart(), QStringLiteral("导入销售开单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入销售开单TWICE时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入销售开单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"),
                          QStringLiteral("导入销售开单O'Brien时出错: 单据在目标账套已存在!"), Closing(kInvoiceWord, 0)[0],
                          Closing(kInvoiceWord, 0)[1], QString()});
    // The two rows belong to TWICE and O'Brien. OLD was entered without a payment row and gets
    // none, and the second run adds no further ones.
    EXPECT_EQ(TargetRows(kSaleChildren).size(), 2);
}

// Each of the first four bills breaks one line rule: individually costed goods, an unknown order,
// an order line with other goods, an unknown unit. REF passes and shows that the import goes on
// after a dropped bill.
TEST_F(SalesInvoicesTest, DropsTheWholeBillAtItsFirstLineThatCannotBeCarried) {
    // The target's sales order SO-9 with 螺丝 on line 1 and 垫片 on line 2; 垫片 is costed one by one.
    Target(QStringLiteral("insert into s_order (billid, billcode) values (800, 'SO-9');"
                          "insert into s_orderdetail (billid, itemno, goodsid) values (800, 1, 70), (800, 2, 71);"
                          "update l_goods set costtype = 2 where goodsid = 71"));
    Source(QStringLiteral(
        "insert into sorder (sorderid, code) values (9, 'SO-9'), (8, 'SO-8');"
        "insert into invoice (invoiceid, code, billdate, clientid, opid, shopid, totalamt) values "
        "  (1, 'COSTED', '2024-06-10', 3, 1, 1, 1), (2, 'NOORDER', '2024-06-10', 3, 1, 1, 1), "
        "  (3, 'OTHERGOODS', '2024-06-10', 3, 1, 1, 1), (4, 'UNIT', '2024-06-10', 3, 1, 1, 1), "
        "  (5, 'REF', '2024-06-10', 3, 1, 1, 1);"
        "insert into saledetail (invoiceid, itemno, goodsid, unitid, unitprice, nprice, refertype, referbillid, "
        "  referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 2, 2, 3, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 3, 3, 4, 1, 1, 1, 8, 1, 0, 0, 0, 0),"
        "  (2, 1, 1, 1, 1, 1, 1, 8, 1, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, 1, 9, 2, 0, 0, 0, 0),"
        "  (4, 1, 1, 5, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (5, 1, 1, 1, 1, 1, 1, 9, 1, 0, 0, 0, 0), (5, 2, 1, 2, 1, 1, 4, 9, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              {InvoiceStart(),
               QStringLiteral("导入销售开单COSTED时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!"),
               QStringLiteral("导入销售开单NOORDER时出错: 引用的销售订单SO-8在目标账套中找不到!"),
               QStringLiteral("导入销售开单OTHERGOODS时出错: 引用的明细行 螺丝 M6在目标账套中商品不一样!"),
               QStringLiteral("导入销售开单UNIT时出错: 螺丝 M6 单位:箱在目标账套中找不到!"),
               Closing(kInvoiceWord, 1)[0], Closing(kInvoiceWord, 1)[1], QString()});
    // REF has key 5 because the four dropped bills used 1 to 4. Lines are checked after the key is
    // drawn; a bill refused for its partners, as in sales_kinds_test.cpp, uses none.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"5", "REF"}}));
    // Only a sales order is followed; a line referring elsewhere is carried without reference.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, referbilltype, referbillid, referitemno, "
                                        "referbillcode from s_saledetail order by itemno")),
              Rows({{"5", "1", "12", "800", "1", "SO-9"}, {"5", "2", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(kSaleChildren).size(), 1);
}

// The payment row is the part that fails here, while header and line are acceptable. This shows
// that the three are written in one transaction.
TEST_F(SalesInvoicesTest, RollsBackABillWhosePaymentRowTheTargetRefuses) {
    // The NULL is written out on purpose: a column default fills only a column left out of the
    // insert.
    Source(QStringLiteral(
        "insert into invoice (invoiceid, code, billdate, clientid, opid, shopid, totalamt) values "
        "  (1, 'NOAMOUNT', '2024-06-10', 3, 1, 1, NULL), (2, 'GOOD', '2024-06-11', 3, 1, 1, 7);"
        "insert into saledetail (invoiceid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (2, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    // Without an amount the payment row has none either, which the target does not take.
    ExpectLog(log.lines, {InvoiceStart(), QStringLiteral("导入销售开单NOAMOUNT时出错: …"), Closing(kInvoiceWord, 1)[0],
                          Closing(kInvoiceWord, 1)[1], QString()});
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"2", "GOOD"}}));
    // The line of NOAMOUNT was valid by itself, so finding only bill 2 proves that it was taken
    // back with its header.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from s_saledetail")), Rows({{"2"}}));
    EXPECT_EQ(TargetRows(kSaleChildren), Rows({{"2", "1", "2024-06-11", "7", "7"}}));
}

}  // namespace
}  // namespace salestest
