// Cash sales of the current period: csale/csaledetail into s_sale/s_saledetail as sale bills
// paid in full, no payment-schedule row.
#include "sales_env.h"

namespace salestest {
namespace {

// Only the closing lines take the word from this constant. The banner and the error lines spell it
// out again, so a change of the logged word has to be made in those literals too.
const QString kCashSaleWord = QStringLiteral("现款销售单");

QString CashSaleStart() { return Banner(QStringLiteral("导入现款销售单开始")); }

// The tests share one order of steps: write rows into both account sets, call Map(), call Run(),
// then compare the log and the target tables. SalesTest::SetUp has already entered client 3 and
// its trader 21, which is why the sales here name clientid 3.
class CashSalesTest : public SalesTest {
protected:
    // The period is June 2024: a sale of 2024-06-01 is carried below, while sales_kinds_test.cpp
    // shows 2024-05-31 23:59 and 2024-07-01 staying out. A test may call this twice on the same
    // mapping.
    void Run() { import::bills::sales::ImportCashSales(base, kFirstDay, kLastDay); }
};

// Sale 4 fills the optional columns and sale 5 leaves most of them NULL, so one run shows both the
// translated values and that a gap does not stop a sale. They become bills 1 and 2: the source ids
// 4 and 5 are not kept.
TEST_F(CashSalesTest, CarriesASalePaidInFull) {
    // Ids change on the way: client 3 becomes trader 21, salesman 1 becomes 50, operator 1 becomes
    // 40, store 1 becomes 10, account 1 becomes 90, goods 1 becomes 70 with sku 700. A linkmanid
    // wins over contator, so sale 4 gets 钱七, while sale 5 has none and falls back to 自己. Both 'T'
    // and 't' in ispresent give islargess 1.
    Source(QStringLiteral(
        "insert into csale (csaleid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  storeid, bankid, linkmanid, phone, fax, contator, billtypeid, totalamt, memo, userdef1, userdef15) values "
        "  (4, 'CS-1', '2024-06-15', 1, 3, 1, 1, 1, 1, 1, 1, 1, '0571-1', '0571-2', '自己', 3, 113, '备注', "
        "   'u1', 'u15'),"
        "  (5, 'CS-2', '2024-06-01', NULL, 3, 1, 1, 2, 2, NULL, NULL, NULL, NULL, NULL, '自己', NULL, 20, NULL, "
        "   NULL, NULL);"
        "insert into csaledetail (csaleid, itemno, goodsid, unitid, price, quantity, disc, taxrate, amount, "
        "  unitprice, taxamt, goodsamt, batchcode, validdate, produceddate, unitqty, nprice, ispresent, refertype, "
        "  referbillid, referitemno, userdef1, userdef15) values "
        "  (4, 1, 1, 2, 8.3333, 12, 100, 13, 100, 100, 13, 113, 'B1', '2025-01-01', '2024-01-01', 1, 100, 'T', 3, "
        "   9, 1, 'l1', 'l15'),"
        "  (5, 1, 2, 3, 5, 4, 100, NULL, 20, 5, 0, 20, NULL, NULL, NULL, 4, 5, 't', NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    // The second sale names a department and a project the target lacks: written without them, said.
    ExpectLog(log.lines, QStringList{CashSaleStart()} + billtest::WithoutPartners(QStringLiteral("现款销售单"), QStringLiteral("CS-2")) +
                             Closing(kCashSaleWord, 2));
    // Without an account still paid in full; an unknown department or project stays empty.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, exrate, notetype, contactphone, contactfax, linkman, termdays, "
                  "accountid, amount, payamt, lcamount, lcpayamt, userdef1, userdef15, remark from s_sale "
                  "order by billid")),
              Rows({{"1", "1", "0", "CS-1", "2024-06-15", "21", "21", "1", "50", "40", "30", "60", "0", "1", "3",
                     "0571-1", "0571-2", "钱七", "NULL", "90", "113", "113", "113", "113", "u1", "u15", "备注"},
                    {"2", "1", "0", "CS-2", "2024-06-01", "21", "21", "1", "NULL", "40", "NULL", "NULL", "0", "1",
                     "NULL", "NULL", "NULL", "自己", "NULL", "NULL", "20", "20", "20", "20", "NULL", "NULL",
                     "NULL"}}));
    // 100 × 1.13 is just below 113 in doubles and rounds to it; a reference other than a
    // sales order is not followed.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, storeid, goodsid, skuid, unitid, price, quantity, taxrate, amount, unitprice, "
                  "taxprice, lctaxprice, lcamount, lctaxamt, lcgoodsamt, unitquantity, unitqty1, origtaxprice, "
                  "origprice, islargess, batchcode, productdate, validdate, userdef1, userdef15, referbilltype, "
                  "referbillid, referitemno, referbillcode from s_saledetail order by billid, itemno")),
              Rows({{"1", "1", "10", "70", "700", "81", "8.3333", "12", "13", "100", "100", "113", "113", "100", "13",
                     "113", "1", "1", "100", "88.4955752212", "1", "B1", "2024-01-01", "2025-01-01", "l1", "l15",
                     "NULL", "NULL", "NULL", "NULL"},
                    {"2", "1", "NULL", "71", "710", "82", "5", "4", "NULL", "20", "5", "5", "5", "20", "0", "20", "4",
                     "4", "5", "5", "1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // count(*) returns one row even for an empty table, hence the single 0. The payment shows in
    // the header instead, where payamt and lcpayamt equal the total.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from s_salechild")), Rows({{"0"}}));
}

// Four sales fail on one line each for a different reason, and only REF arrives. Sale 1 has a good
// first line and two bad ones after it, yet logs one message: checking stops at the first bad
// line, and the good line is not written either.
TEST_F(CashSalesTest, DropsTheWholeSaleAtItsFirstLineThatCannotBeCarried) {
    // Source order 9 and target order 800 share only the code SO-9, so a reference has to be
    // resolved by code, not by id. Goods 71 is 垫片, source goods 2; costtype 2 is what makes its
    // lines unacceptable.
    Target(QStringLiteral("insert into s_order (billid, billcode) values (800, 'SO-9');"
                          "insert into s_orderdetail (billid, itemno, goodsid) values (800, 1, 70);"
                          "update l_goods set costtype = 2 where goodsid = 71"));
    Source(QStringLiteral(
        "insert into sorder (sorderid, code) values (9, 'SO-9'), (8, 'SO-8');"
        "insert into csale (csaleid, code, billdate, clientid, opid, shopid) values "
        "  (1, 'GOODS', '2024-06-10', 3, 1, 1), (2, 'NOUNIT', '2024-06-10', 3, 1, 1), "
        "  (3, 'COSTED', '2024-06-10', 3, 1, 1), (4, 'NOORDER', '2024-06-10', 3, 1, 1), "
        "  (5, 'REF', '2024-06-10', 3, 1, 1);"
        "insert into csaledetail (csaleid, itemno, goodsid, unitid, unitprice, nprice, refertype, referbillid, "
        "  referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 2, 3, 4, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 3, 2, 3, 1, 1, NULL, NULL, "
        "   NULL, 0, 0, 0, 0),"
        "  (2, 1, 1, NULL, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, 1, 9, 1, 0, 0, 0, 0), (3, 2, 2, 3, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (4, 1, 1, 1, 1, 1, 1, 8, 1, 0, 0, 0, 0),"
        "  (5, 1, 1, 1, 1, 1, 1, 9, 1, 0, 0, 0, 0), (5, 2, 1, 2, 1, 1, 2, 9, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              {CashSaleStart(), QStringLiteral("导入现款销售单GOODS时出错: 螺母 M8 在目标账套中找不到!"),
               QStringLiteral("导入现款销售单NOUNIT时出错: 字段unitid为空,整单不能导入!"),
               QStringLiteral("导入现款销售单COSTED时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!"),
               QStringLiteral("导入现款销售单NOORDER时出错: 引用的销售订单SO-8在目标账套中找不到!"),
               Closing(kCashSaleWord, 1)[0], Closing(kCashSaleWord, 1)[1], QString()});
    // Each dropped sale used its key.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"5", "REF"}}));
    // Sorting by itemno alone is enough because a single sale is left. Source refertype 1 is
    // written as referbilltype 12.
    EXPECT_EQ(TargetRows(QStringLiteral("select itemno, referbilltype, referbillid, referitemno, referbillcode "
                                        "from s_saledetail order by itemno")),
              Rows({{"1", "12", "800", "1", "SO-9"}, {"2", "NULL", "NULL", "NULL", "NULL"}}));
}

// Covers two refusals at different stages: OLD fails the code check before anything is sent, BAD
// is turned down by the target itself. The second run then shows that a rolled back sale leaves
// nothing behind that would block its next import.
TEST_F(CashSalesTest, RefusesCodesAnyTargetSaleBillHoldsAndRollsBackWhatTheTargetRefuses) {
    // The existing bill has billkind 2, whereas cash sales are written with billkind 1, so the
    // code check must not be limited to its own kind. The constraint lets a sale pass the import's
    // checks and fail only when its line is inserted.
    Target(QStringLiteral("insert into s_sale (billid, billkind, billcode) values (500, 2, 'OLD');"
                          "alter table s_saledetail add constraint no_thirteen check (quantity <> 13)"));
    Source(QStringLiteral(
        "insert into csale (csaleid, code, billdate, clientid, opid, shopid, totalamt) values "
        "  (1, 'OLD', '2024-06-10', 3, 1, 1, 1), (2, 'BAD', '2024-06-11', 3, 1, 1, 1), "
        "  (3, 'GOOD', '2024-06-12', 3, 1, 1, 1);"
        "insert into csaledetail (csaleid, itemno, goodsid, unitid, quantity, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (2, 1, 1, 1, 13, 1, 1, 13, 0, 0, 0), (3, 1, 1, 1, 2, 1, 1, 2, 0, 0, 0)"));
    Map();

    Run();
    ExpectLog(TakeLog(), {CashSaleStart(), QStringLiteral("导入现款销售单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入现款销售单BAD时出错: …"), Closing(kCashSaleWord, 1)[0],
                          Closing(kCashSaleWord, 1)[1], QString()});
    // New keys go on after 500. BAD drew 501 and the rollback did not give it back, so GOOD has
    // 502.
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"500", "OLD"}, {"502", "GOOD"}}));

    // Once the target takes it, a second run carries only the bill refused before.
    Target(QStringLiteral("alter table s_saledetail drop constraint no_thirteen"));
    Run();
    // GOOD is refused now because the first run wrote its code. BAD appears only in the count,
    // since a sale that succeeds logs no line of its own.
    ExpectLog(TakeLog(), {CashSaleStart(), QStringLiteral("导入现款销售单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入现款销售单GOOD时出错: 单据在目标账套已存在!"), Closing(kCashSaleWord, 1)[0],
                          Closing(kCashSaleWord, 1)[1], QString()});
    EXPECT_EQ(TargetRows(kSaleCodes), Rows({{"500", "OLD"}, {"502", "GOOD"}, {"503", "BAD"}}));
}

}  // namespace
}  // namespace salestest
