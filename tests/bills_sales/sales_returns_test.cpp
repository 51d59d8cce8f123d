// Sales returns of the current period: sreturn/returndetail into s_sale/s_saledetail as sale
// bills of kind 2 with the opposite sign, and a payment-schedule row for what was not paid back.
#include "sales_env.h"

namespace salestest {
namespace {

// Closing() takes this word together with the number of returns that reached the target. Refused
// returns are not counted: the refund test offers seven and expects Closing(kReturnWord, 5),
// because two of them lack a total.
const QString kReturnWord = QStringLiteral("销售退货单");

// Expected as the first line of the log, ahead of the refusals.
QString ReturnStart() { return Banner(QStringLiteral("导入销售退货单开始")); }

// The tests share one order: fill the source and target with rows, call Map(), call Run(), then
// compare the log and read the target back. Rows that the run is meant to find have to be in place
// before it.
class SalesReturnsTest : public SalesTest {
protected:
    // The period is June 2024 with both end days included: a return of 2024-06-30 is imported,
    // while one of 2024-05-31 is passed over without a log line.
    void Run() { import::bills::sales::ImportSalesReturns(base, kFirstDay, kLastDay); }
};

// Source and target number the same things differently, so an id copied without mapping shows up
// in the expected rows: client 3 becomes trader 21, employee 1 becomes 50, store 1 becomes 10,
// goods 1 with unit 1 become 70 and 80.
TEST_F(SalesReturnsTest, CarriesAReturnWithTheOppositeSign) {
    // The total of 150 differs from the sum of the lines, 30 + 0, so the expected -150 can only
    // come from totalamt. The bank is filled in although backmoney is 'F', and accountid must
    // still stay NULL. The expected linkman is the name found through linkmanid, not the text in
    // contator.
    Source(QStringLiteral(
        "insert into sreturn (returnid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  storeid, bankid, linkmanid, phone, fax, contator, billtypeid, totalamt, backmoney, memo, userdef1, "
        "  userdef15) values "
        "  (4, 'SR-1', '2024-06-15', 1, 3, 1, 1, 1, 1, 1, 1, 1, '0571-1', '0571-2', '自己', 3, 150, 'F', '备注', "
        "   'u1', 'u15');"
        "insert into returndetail (returnid, itemno, goodsid, unitid, price, quantity, disc, taxrate, amount, "
        "  unitprice, taxamt, goodsamt, batchcode, validdate, produceddate, unitqty, nprice, ispresent, userdef1, "
        "  userdef15) values "
        "  (4, 1, 1, 1, 10, 3, 100, 17, 30, 10, 5.1, 30, 'B1', '2025-01-01', '2024-01-01', 3, 117, 'T', 'l1', "
        "   'l15'),"
        "  (4, 2, 2, 3, 5, 0, 90, NULL, 0, 5, 0, 0, NULL, NULL, NULL, 0, 100, 't', NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{ReturnStart()} + Closing(kReturnWord, 1));
    // Not paid back: nothing paid, no account, the whole amount owed on the bill date.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, exrate, notetype, contactphone, contactfax, linkman, termdays, "
                  "amount, lcamount, payamt, lcpayamt, accountid, userdef1, userdef15, remark from s_sale")),
              Rows({{"1", "2", "0", "SR-1", "2024-06-15", "21", "21", "1", "50", "40", "30", "60", "0", "1", "3",
                     "0571-1", "0571-2", "钱七", "NULL", "-150", "-150", "0", "0", "NULL", "u1", "u15", "备注"}}));
    EXPECT_EQ(TargetRows(kSaleChildren), Rows({{"1", "1", "2024-06-15", "-150", "-150"}}));
    // Quantities and amounts turn round, prices keep their sign; empty values besides the
    // amounts stay empty and a line without a tax rate has its unit price with tax.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, storeid, goodsid, skuid, unitid, price, quantity, disc, taxrate, amount, "
                  "unitprice, taxprice, lctaxprice, lcprice, lcunitprice, lcamount, lctaxamt, lcgoodsamt, "
                  "unitquantity, unitqty1, taxamt, goodsamt, batchcode, productdate, validdate, origtaxprice, "
                  "origprice, islargess, userdef1, userdef15, referbilltype from s_saledetail order by itemno")),
              Rows({{"1", "1", "10", "70", "700", "80", "10", "-3", "100", "17", "-30", "10", "11.7", "11.7", "10",
                     "10", "-30", "-5.1", "-30", "-3", "-3", "-5.1", "-30", "B1", "2024-01-01", "2025-01-01", "117",
                     "100", "1", "l1", "l15", "NULL"},
                    {"1", "2", "10", "71", "710", "82", "5", "0", "90", "NULL", "0", "5", "5", "5", "5",
                     "5", "0", "0", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL", "100",
                     "100", "1", "NULL", "NULL", "NULL"}}));
}

TEST_F(SalesReturnsTest, ARefundSettlesTheReturnWhileAnOpenOneGetsItsPaymentRow) {
    // One return per row, checked for what its header and its schedule row hold. An empty header
    // list means that the return must not be in s_sale at all.
    struct Case {
        const char* code;
        // totalamt and backmoney are pasted into the SQL as they stand, so a flag carries its own
        // quotes and NULL can be given too.
        const char* totalamt;
        const char* backmoney;
        QStringList header;   // amount, payamt, lcamount, lcpayamt, accountid
        QStringList child;    // amount of the schedule row, empty: none
    };
    // Refunded returns have payamt equal to amount and an account, and no schedule row. A missing
    // flag counts as not refunded. An open return of 0.01 keeps payamt 0 but gets no schedule row,
    // while 1.25 gets one. The refused cases stand last because the check below takes a case's
    // position as its billid; a refused case further up could shift the numbers after it.
    const Case cases[] = {
        {"PAID", "150", "'T'", {"-150", "-150", "-150", "-150", "90"}, {}},
        {"OPEN", "150", "'F'", {"-150", "0", "-150", "0", "NULL"}, {"-150"}},
        {"NOFLAG", "1.25", "NULL", {"-1.25", "0", "-1.25", "0", "NULL"}, {"-1.25"}},
        // A flag reads in any case: 't' is refunded as 'T' is.
        {"SMALL", "0.80", "'t'", {"-0.8", "-0.8", "-0.8", "-0.8", "90"}, {}},
        {"CENT", "0.01", "'F'", {"-0.01", "0", "-0.01", "0", "NULL"}, {}},
        // Without its total a return is refused whole, refunded or not: no header, no schedule row.
        {"EMPTY", "NULL", "'T'", {}, {}},
        {"EMPTYOPEN", "NULL", "'F'", {}, {}},
    };
    int id = 0;
    // The first arg() fills %1 with the id. The three-string arg() then fills %2 to %4 in one
    // pass, so a percent sign in a value would not be taken for a marker.
    for (const Case& c : cases)
        Source(QStringLiteral("insert into sreturn (returnid, code, billdate, clientid, opid, shopid, bankid, "
                              "totalamt, backmoney) values (%1, '%2', '2024-06-10', 3, 1, 1, 1, %3, %4)")
                   .arg(++id)
                   .arg(QString::fromUtf8(c.code), QString::fromUtf8(c.totalamt), QString::fromUtf8(c.backmoney)));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{ReturnStart(), QStringLiteral("导入销售退货单EMPTY时出错: 字段totalamt为空,整单不能导入!"),
                                     QStringLiteral("导入销售退货单EMPTYOPEN时出错: 字段totalamt为空,整单不能导入!")} +
                             Closing(kReturnWord, 5));
    // Counting restarts so that the ids match the cases again: s_sale was empty, so the five
    // imported returns hold billid 1 to 5, and 6 and 7 must find nothing.
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TargetRows(QStringLiteral("select amount, payamt, lcamount, lcpayamt, accountid from s_sale "
                                            "where billid = %1")
                                 .arg(id)),
                  c.header.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.header});
        QList<QStringList> child;
        // The row is due on the bill date, and its amount appears twice, as amount and as
        // lcamount.
        if (!c.child.isEmpty()) child << QStringList{"2024-06-10", c.child[0], c.child[0]};
        EXPECT_EQ(TargetRows(QStringLiteral("select paydate, amount, lcamount from s_salechild where billid = %1")
                                 .arg(id)),
                  child);
    }
}

// A reference is carried over by bill code, not by id: source order 9 has code SO-9, which the
// target holds as bill 800. Order, invoice and cash sale all have id 9 in the source, so only
// refertype tells them apart: 1 gives target type 12, while 2 and 3 both give 14.
TEST_F(SalesReturnsTest, FollowsReferencesToOrdersSaleBillsAndCashSales) {
    // In the target: sales order SO-9 and the sale bills SI-9 and CS-9, each with 螺丝 on line 1.
    Target(QStringLiteral(
        "insert into s_order (billid, billcode) values (800, 'SO-9');"
        "insert into s_orderdetail (billid, itemno, goodsid) values (800, 1, 70);"
        "insert into s_sale (billid, billcode) values (810, 'SI-9'), (820, 'CS-9');"
        "insert into s_saledetail (billid, itemno, goodsid) values (810, 1, 70), (820, 1, 70);"
        "update l_goods set costtype = 2 where goodsid = 70"));
    Source(QStringLiteral(
        "insert into sorder (sorderid, code) values (9, 'SO-9');"
        "insert into invoice (invoiceid, code) values (9, 'SI-9'), (8, 'SI-8');"
        "insert into csale (csaleid, code) values (9, 'CS-9');"
        "insert into sreturn (returnid, code, billdate, clientid, opid, shopid) values "
        "  (1, 'REF', '2024-06-10', 3, 1, 1), (2, 'MISSING', '2024-06-11', 3, 1, 1), "
        "  (3, 'UNIT', '2024-06-12', 3, 1, 1), (4, 'NOKIND', '2024-06-13', 3, 1, 1);"
        "insert into returndetail (returnid, itemno, goodsid, unitid, unitprice, nprice, refertype, referbillid, "
        "  referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 1, 9, 1, 0, 0, 0, 0), (1, 2, 1, 1, 1, 1, 2, 9, 1, 0, 0, 0, 0), (1, 3, 1, 1, 1, 1, 3, 9, 1, 0, 0, 0, 0),"
        "  (1, 4, 1, 1, 1, 1, 4, 9, 1, 0, 0, 0, 0), (1, 5, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (4, 1, 1, 1, 1, 1, NULL, 9, 1, 0, 0, 0, 0),"
        "  (2, 1, 1, 1, 1, 1, 2, 8, 1, 0, 0, 0, 0), (2, 2, 3, 4, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (3, 2, 2, 5, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (3, 3, 3, 4, 1, 1, NULL, "
        "   NULL, NULL, 0, 0, 0, 0)"));
    Map();

    Run();

    // Individually costed goods are returned like any other.
    ExpectLog(log.lines, {ReturnStart(), QStringLiteral("导入销售退货单MISSING时出错: 引用的销售开单SI-8在目标账套中找不到!"),
                          QStringLiteral("导入销售退货单UNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
                          // A line naming a bill without its kind could refer to any bill.
                          QStringLiteral("导入销售退货单NOKIND时出错: 字段refertype为空,整单不能导入!"),
                          Closing(kReturnWord, 1)[0], Closing(kReturnWord, 1)[1], QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select d.itemno, d.referbilltype, d.referbillid, d.referitemno, "
                                        "d.referbillcode from s_saledetail d join s_sale h on h.billid = d.billid "
                                        "where h.billcode = 'REF' order by d.itemno")),
              Rows({{"1", "12", "800", "1", "SO-9"},
                    {"2", "14", "810", "1", "SI-9"},
                    {"3", "14", "820", "1", "CS-9"},
                    {"4", "NULL", "NULL", "NULL", "NULL"},
                    {"5", "NULL", "NULL", "NULL", "NULL"}}));
    // The seeded bills end at 820, so this finds what the run added. Each of the three refused
    // returns must have left no header behind.
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode from s_sale where billid > 820")), Rows({{"REF"}}));
}

// Codes are compared across kinds: the seeded OLD is of kind 1 and still blocks a return of the
// same code.
TEST_F(SalesReturnsTest, RefusesCodesAnyTargetSaleBillHoldsAndImportsEachReturnOnce) {
    Target(QStringLiteral("insert into s_sale (billid, billkind, billcode) values (500, 1, 'OLD')"));
    Source(QStringLiteral("insert into sreturn (returnid, code, billdate, clientid, opid, shopid, totalamt) values "
                          "  (1, 'OLD', '2024-06-10', 3, 1, 1, 5), (2, 'NEW', '2024-06-30', 3, 1, 1, 5), "
                          "  (3, 'MAY', '2024-05-31', 3, 1, 1, 5)"));
    Map();

    Run();
    ExpectLog(TakeLog(), {ReturnStart(), QStringLiteral("导入销售退货单OLD时出错: 单据在目标账套已存在!"),
                          Closing(kReturnWord, 1)[0], Closing(kReturnWord, 1)[1], QString()});
    // The second run finds its own NEW in the target and refuses it, so repeating an import adds
    // nothing.
    Run();
    ExpectLog(TakeLog(), {ReturnStart(), QStringLiteral("导入销售退货单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入销售退货单NEW时出错: 单据在目标账套已存在!"), Closing(kReturnWord, 0)[0],
                          Closing(kReturnWord, 0)[1], QString()});
    // NEW gets 501, the number after the highest one present; the refused OLD has used up none.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"500", "OLD"}, {"501", "NEW"}}));
    EXPECT_EQ(TargetRows(kSaleChildren), Rows({{"501", "1", "2024-06-30", "-5", "-5"}}));
}

TEST_F(SalesReturnsTest, RollsBackAReturnWhosePaymentRowTheTargetRefuses) {
    // BIG would write -5000 into the schedule and breaks this check, while GOOD with -7 passes.
    // Both leave backmoney out, so both count as open and need a schedule row.
    Target(QStringLiteral("alter table s_salechild add constraint not_big check (amount > -1000)"));
    Source(QStringLiteral(
        "insert into sreturn (returnid, code, billdate, clientid, opid, shopid, totalamt) values "
        "  (1, 'BIG', '2024-06-10', 3, 1, 1, 5000), (2, 'GOOD', '2024-06-11', 3, 1, 1, 7);"
        "insert into returndetail (returnid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (2, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, {ReturnStart(), QStringLiteral("导入销售退货单BIG时出错: …"), Closing(kReturnWord, 1)[0],
                          Closing(kReturnWord, 1)[1], QString()});
    // The expected log line leaves the server's message open, so the constraint's name is looked
    // for separately. It shows that the return failed on the schedule row and not earlier.
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("not_big"))) << log.lines[1].toStdString();
    // GOOD holds billid 2 because the number given to BIG is not reused after the rollback.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"2", "GOOD"}}));
    // BIG had a valid line as well; it must be gone together with its header.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from s_saledetail")), Rows({{"2"}}));
}

}  // namespace
}  // namespace salestest
