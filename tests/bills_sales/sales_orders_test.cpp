// Sales orders of the current period: sorder/sorderdetail into s_order/s_orderdetail, each
// order checked, cached and sent in one target transaction.
#include "sales_env.h"

namespace salestest {
namespace {

// Used for the closing lines only; the banner and the error lines hold the word as literals.
const QString kOrderWord = QStringLiteral("销售订单");
// Results are compared by position, so a column added or moved here needs the same change in the
// expected row. The order by matters as well, since SQL promises no row order without it.
const QString kHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
    "departmentid, projectid, moneyid, exrate, contactphone, contactor, linkman, revdate, billto, amount, lcamount, "
    "userdef1, userdef15, remark from s_order order by billid");
// Lists the prices next to their lc counterparts and the quantity next to unitquantity and
// unitqty1, so that a value written to the neighbouring column shows up. Here too the positions
// must match the expected rows.
const QString kLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, price, quantity, disc, taxrate, amount, unitprice, taxprice, "
    "lctaxprice, lcprice, lcunitprice, lcamount, lctaxamt, lcgoodsamt, unitquantity, unitqty1, taxamt, goodsamt, "
    "batchcode, productdate, validdate, origtaxprice, origprice, islargess, userdef1, userdef15 "
    "from s_orderdetail order by billid, itemno");
// Reading the key with the code shows not only which orders arrived but also which refused ones
// used up a key.
const QString kOrderCodes = QStringLiteral("select billid, billcode from s_order order by billid");

QString OrderStart() { return Banner(QStringLiteral("导入销售订单开始")); }

// Orders go to s_order and have a key sequence of their own, apart from the bills in s_sale. The
// orders here name client 3, since SalesTest::SetUp gives that client a counterpart in the target.
class SalesOrdersTest : public SalesTest {
protected:
    void Run() { import::bills::sales::ImportSalesOrders(base, kFirstDay, kLastDay); }
};

// One order with three lines, chosen so that tax rate, tax amount and gift mark differ from line
// to line. Source id 7 becomes key 1.
TEST_F(SalesOrdersTest, CarriesAnOrderWithItsHeaderFieldsAndPricedLines) {
    Source(QStringLiteral(
        "insert into sorder (sorderid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  linkmanid, phone, contator, takedate, shipto, amount, dsorder, billstatus, memo, userdef1, userdef15) values "
        "  (7, 'SO-1', '2024-06-05', 1, 3, 1, 1, 1, 1, 1, '0571-1', '联系人', '2024-06-20', '杭州', 217.3, NULL, 0, "
        "   '备注', 'u1', 'u15');"
        "insert into sorderdetail (sorderid, itemno, goodsid, unitid, price, quantity, disc, taxrate, amount, "
        "  unitprice, taxamt, goodsamt, batchcode, validdate, produceddate, unitqty, nprice, ispresent, userdef1, "
        "  userdef15) values "
        "  (7, 1, 1, 2, 8.3333, 24, 100, 17, 200, 100, 34, 234, 'B1', '2025-01-01', '2024-01-01', 2, 117, 'T', "
        "   'l1', 'l15'),"
        "  (7, 2, 2, 3, 5, 3, 100, 13, 15, 5, 0, 15, NULL, NULL, NULL, 3, 100, 't', NULL, NULL),"
        "  (7, 3, 2, 3, 5, 1, 100, NULL, 5, 5.0000004, 0, 5, NULL, NULL, NULL, 1, 5, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{OrderStart()} + Closing(kOrderWord, 1));
    // The contact person from linkmanid fills both contactor and linkman, and the order's own
    // contator 联系人 is passed over. takedate arrives as revdate, shipto as billto.
    EXPECT_EQ(TargetRows(kHeaders),
              Rows({{"1", "1", "0", "SO-1", "2024-06-05", "21", "21", "1", "50", "40", "30", "60", "0", "1", "0571-1",
                     "钱七", "钱七", "2024-06-20", "杭州", "217.3", "217.3", "u1", "u15", "备注"}}));
    // 100 × 1.17 = 117; 117 / 1.17 = 100; 100 / 1.13 is not rounded; no tax rate: factor 1.
    EXPECT_EQ(TargetRows(kLines),
              Rows({{"1", "1", "70", "700", "81", "8.3333", "24", "100", "17", "200", "100", "117", "117", "8.3333",
                     "100", "200", "34", "234", "2", "2", "34", "234", "B1", "2024-01-01", "2025-01-01", "117", "100",
                     "1", "l1", "l15"},
                    {"1", "2", "71", "710", "82", "5", "3", "100", "13", "15", "5", "5.65", "5.65", "5", "5", "15",
                     "0", "15", "3", "3", "0", "15", "NULL", "NULL", "NULL", "100", "88.4955752212", "1", "NULL",
                     "NULL"},
                    {"1", "3", "71", "710", "82", "5", "1", "100", "NULL", "5", "5.0000004", "5", "5", "5",
                     "5.0000004", "5", "0", "5", "1", "1", "0", "5", "NULL", "NULL", "NULL", "5", "5", "0", "NULL",
                     "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("S_ORDER")), QStringLiteral("1"));
}

// Selection depends on date, dsorder and billstatus. With dsorder NULL or 'F' the status does not
// matter; with 'T' the order needs billstatus 1. Status 0 leaves it out without a word, status
// NULL leaves it out with a log line.
TEST_F(SalesOrdersTest, TakesConfirmedOrUndropshippedOrdersOfThePeriodInSourceOrder) {
    // Ids, dates and insertion order disagree, so the result can only come from sorting by
    // sorderid: 2, 3, 5 and 9 become keys 1 to 4. G-late is stamped 10:00 on the last day, which a
    // comparison with midnight of that day would lose.
    Source(QStringLiteral(
        "insert into sorder (sorderid, code, billdate, clientid, opid, shopid, dsorder, billstatus, contator) values "
        "  (9, 'A-null', '2024-06-01', 3, 1, 1, NULL, 0, '自己'),"
        "  (3, 'B-F', '2024-06-30', 3, 1, 1, 'F', NULL, NULL),"
        "  (5, 'C-T1', '2024-06-15', 3, 1, 1, 'T', 1, NULL),"
        "  (4, 'D-T0', '2024-06-15', 3, 1, 1, 'T', 0, NULL),"
        "  (10, 'D-TNULL', '2024-06-15', 3, 1, 1, 'T', NULL, NULL),"
        "  (6, 'E-may', '2024-05-31', 3, 1, 1, NULL, 0, NULL),"
        "  (8, 'F-july', '2024-07-01', 3, 1, 1, NULL, 0, NULL),"
        "  (2, 'G-late', '2024-06-30 10:00', 3, 1, 1, NULL, 0, NULL)"));
    Map();

    Run();

    // A drop-shipped order without a status is neither confirmed nor waiting: it is named.
    ExpectLog(log.lines, QStringList{OrderStart(), QStringLiteral("导入销售订单D-TNULL时出错: 字段billstatus为空,不能导入!")} +
                             Closing(kOrderWord, 4));
    // Keys follow the source ids; no contact person: the order's own contator, in both columns.
    // An order stamped during the last day is inside the period.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, contactor, linkman from s_order order by billid")),
              Rows({{"1", "G-late", "NULL", "NULL"}, {"2", "B-F", "NULL", "NULL"}, {"3", "C-T1", "NULL", "NULL"},
                    {"4", "A-null", "自己", "自己"}}));
}

// A code is taken if the target holds it or if an earlier order of the same source has it. The
// second run finds the codes of the first and so carries nothing.
TEST_F(SalesOrdersTest, RefusesCodesTheTargetHoldsAndImportsEachOrderOnce) {
    Target(QStringLiteral("insert into s_order (billid, billcode) values (500, 'OLD')"));
    Source(QStringLiteral(
        "insert into sorder (sorderid, code, billdate, clientid, opid, shopid) values "
        "  (1, 'OLD', '2024-06-10', 3, 1, 1), (2, 'TWICE', '2024-06-10', 3, 1, 1), "
        "  (3, 'TWICE', '2024-06-11', 3, 1, 1), (4, 'O''Brien', '2024-06-12', 3, 1, 1)"));
    Map();

    Run();
    // TakeLog() is used instead of log.lines because the test runs the import twice and the second
    // expectation starts again at the banner.
    ExpectLog(TakeLog(), {OrderStart(), QStringLiteral("导入销售订单OLD时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入销售订单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"), Closing(kOrderWord, 2)[0],
                          Closing(kOrderWord, 2)[1], QString()});
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"500", "OLD"}, {"501", "TWICE"}, {"502", "O'Brien"}}));

    Run();
    // The count is 0, yet each order is still named with its reason. The second TWICE keeps its
    // message about the source duplicate even though the target now has the code too.
    ExpectLog(TakeLog(), {OrderStart(), QStringLiteral("导入销售订单OLD时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入销售订单TWICE时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入销售订单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"),
                          QStringLiteral("导入销售订单O'Brien时出错: 订单在目标账套已存在!"), Closing(kOrderWord, 0)[0],
                          Closing(kOrderWord, 0)[1], QString()});
    EXPECT_EQ(TargetRows(kOrderCodes).size(), 3);
}

// Three orders each have a line that cannot be translated, and in GOODS and NOSOURCE a good line
// stands before it. Only FINE may leave anything in the target.
TEST_F(SalesOrdersTest, DropsTheWholeOrderAtItsFirstUnmappableLine) {
    // In GOODS the third line has an unusable unit as well, but only the second line is logged.
    // Goods 42 has no source record to take a name from, so that message gives the id.
    Source(QStringLiteral(
        "insert into sorder (sorderid, code, billdate, clientid, opid, shopid) values "
        "  (1, 'GOODS', '2024-06-10', 3, 1, 1), (2, 'UNIT', '2024-06-10', 3, 1, 1), "
        "  (3, 'NOSOURCE', '2024-06-10', 3, 1, 1), (4, 'FINE', '2024-06-10', 3, 1, 1);"
        "insert into sorderdetail (sorderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (1, 2, 3, 4, 1, 1, 0, 0, 0, 0), (1, 3, 2, 5, 1, 1, 0, 0, 0, 0),"
        "  (2, 1, 2, 5, 1, 1, 0, 0, 0, 0),"        // 箱 is no unit of type 0 in the target
        "  (3, 1, 2, 3, 1, 1, 0, 0, 0, 0), (3, 2, 42, 1, 1, 1, 0, 0, 0, 0),"   // goods missing in the source
        "  (4, 1, 2, 3, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              {OrderStart(), QStringLiteral("导入销售订单GOODS时出错: 螺母 M8 在目标账套中找不到!"),
               QStringLiteral("导入销售订单UNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
               QStringLiteral("导入销售订单NOSOURCE时出错: 商品ID 42 在源账套中不存在,整单不能导入!"),
               Closing(kOrderWord, 1)[0], Closing(kOrderWord, 1)[1], QString()});
    // Key 4 shows that the three dropped orders had drawn 1 to 3 before their lines were checked.
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"4", "FINE"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, goodsid, unitid from s_orderdetail")),
              Rows({{"4", "1", "71", "82"}}));
}

// The order passes the import's own checks and is refused by the database during sending, which
// must cost this order alone and not the run.
TEST_F(SalesOrdersTest, RollsBackAnOrderTheTargetRefusesAndGoesOn) {
    Target(QStringLiteral("alter table s_orderdetail add constraint no_thirteen check (quantity <> 13)"));
    // The first line of BAD satisfies the constraint and the second, with quantity 13, does not,
    // so there is something to take back. EMPTY has no lines and is carried nevertheless.
    Source(QStringLiteral(
        "insert into sorder (sorderid, code, billdate, clientid, opid, shopid) values "
        "  (1, 'BAD', '2024-06-10', 3, 1, 1), (2, 'EMPTY', '2024-06-11', 3, 1, 1), (3, 'GOOD', '2024-06-12', 3, 1, 1);"
        "insert into sorderdetail (sorderid, itemno, goodsid, unitid, quantity, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0), (1, 2, 1, 1, 13, 1, 1, 13, 0, 0, 0), (3, 1, 1, 1, 2, 1, 1, 2, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, {OrderStart(), QStringLiteral("导入销售订单BAD时出错: …"), Closing(kOrderWord, 2)[0],
                          Closing(kOrderWord, 2)[1], QString()});
    // The … in the expected line leaves the reason open, so the constraint's name is looked for
    // separately. Index 1 is the first entry after the banner.
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_thirteen"))) << log.lines[1].toStdString();
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"2", "EMPTY"}, {"3", "GOOD"}}));
    // Quantity 1 from the first line of BAD must not appear: it was acceptable alone but belongs
    // to the order that was rolled back.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from s_orderdetail")),
              Rows({{"3", "1", "2"}}));
}

}  // namespace
}  // namespace salestest
