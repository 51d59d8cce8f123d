// Purchase orders of the current period: porder/orderdetail into p_order/p_orderdetail, each
// bill checked, cached and sent in one target transaction.
#include "bills_env.h"
#include "data/errors.h"

namespace billtest {
namespace {

// The word Closing puts into the count line and the end banner, so it has to match the wording of
// the start banner in Start().
const QString kWord = QStringLiteral("采购订单");
// Ordered by billid, which is the order the keys were drawn in, so expected rows can be listed in
// source order. Rows are compared by position: a column added or moved here must be added or moved
// in the expected rows too.
const QString kOrderHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
    "departmentid, projectid, moneyid, exrate, contactphone, contactor, revdate, billto, amount, lcamount, "
    "userdef1, userdef15, remark from p_order order by billid");
// One row per line in key and itemno order. Source prices and the prices derived from them stand
// side by side, so one comparison covers both the copying and the arithmetic.
const QString kOrderLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, price, quantity, disc, taxrate, amount, unitprice, taxprice, "
    "lctaxprice, lcprice, lcunitprice, lcamount, lctaxamt, lcgoodsamt, unitquantity, unitqty1, taxamt, goodsamt, "
    "batchcode, productdate, validdate, origtaxprice, origprice, islargess, userdef1, userdef15 "
    "from p_orderdetail order by billid, itemno");
// Selects the key with the code, so a comparison shows both which bills were written and which
// keys the refused ones used up.
const QString kOrderCodes = QStringLiteral("select billid, billcode from p_order order by billid");

QString Start() { return Banner(QStringLiteral("导入采购订单开始")); }

// Each test inserts its rows first, then calls Map(), then Run(). Names put into either account
// set after Map() would not be in the mapping tables. A second Run() needs no new Map() as long as
// the mapped names stay the same.
class PurchaseOrdersTest : public BillsTest {
protected:
    void Run() { import::bills::purchase::ImportPurchaseOrders(base, kFirstDay, kLastDay); }
};

// Fills nearly every field of one order so that a mixed-up column shows. The first line has a tax
// rate and the present flag 'T'; the second has neither, and leaves batch, dates and user fields
// NULL, which must arrive as NULL.
TEST_F(PurchaseOrdersTest, CarriesAnOrderWithItsHeaderFieldsAndPricedLines) {
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, exemanid, clientid, shopid, opid, departmentid, projectid, "
        "  linkmanid, phone, contator, revdate, billto, amount, dsorder, billstatus, memo, userdef1, userdef15) values "
        "  (7, 'PO-1', '2024-06-05', 1, 1, 1, 1, 1, 1, 1, '0571-1', '联系人', '2024-06-20', '杭州', 217.3, NULL, 0, "
        "   '备注', 'u1', 'u15');"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, price, quantity, disc, taxrate, amount, unitprice, "
        "  taxamt, goodsamt, batchcode, validdate, produceddate, unitqty, nprice, ispresent, userdef1, userdef15) values "
        "  (7, 1, 1, 2, 7.1225, 24, 100, 17, 170.94, 85.47, 29.06, 200, 'B1', '2025-01-01', '2024-01-01', 2, 100, 'T', "
        "   'l1', 'l15'),"
        "  (7, 2, 2, 3, 5, 3, 100, NULL, 15, 5.0000004, 0, 15, NULL, NULL, NULL, 3, 5, 'F', NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start()} + Closing(kWord, 1));
    // The partner ids are the target's own: client 1 becomes trader 20, in both traderid and
    // ctraderid. The contact is 钱七, found through linkmanid, and wins over the order's own
    // contator text 联系人.
    EXPECT_EQ(TargetRows(kOrderHeaders),
              Rows({{"1", "1", "0", "PO-1", "2024-06-05", "20", "20", "1", "50", "40", "30", "60", "0", "1", "0571-1",
                     "钱七", "2024-06-20", "杭州", "217.3", "217.3", "u1", "u15", "备注"}}));
    // 85.47 × 1.17 = 99.9999; 100 / 1.17 is not rounded; without a tax rate the factor is 1.
    EXPECT_EQ(TargetRows(kOrderLines),
              Rows({{"1", "1", "70", "700", "81", "7.1225", "24", "100", "17", "170.94", "85.47", "99.9999", "99.9999",
                     "7.1225", "85.47", "170.94", "29.06", "200", "2", "2", "29.06", "200", "B1", "2024-01-01",
                     "2025-01-01", "100", "85.4700854701", "1", "l1", "l15"},
                    {"1", "2", "71", "710", "82", "5", "3", "100", "NULL", "15", "5.0000004", "5", "5", "5",
                     "5.0000004", "15", "0", "15", "3", "3", "0", "15", "NULL", "NULL", "NULL", "5", "5", "0", "NULL",
                     "NULL"}}));
    // The order has two lines but drew a single key: lines are identified by their bill's key and
    // itemno.
    EXPECT_EQ(LastKey(QStringLiteral("P_ORDER")), QStringLiteral("1"));
}

// An order is taken when dsorder is NULL or 'F', or when it is 'T' with billstatus 1. D-T0 has 'T'
// and status 0 and is passed over without a log line, as are the orders dated outside June.
TEST_F(PurchaseOrdersTest, TakesConfirmedOrUndropshippedOrdersOfThePeriodInSourceOrder) {
    // The ids are inserted out of order on purpose. Source ids 2, 3, 5 and 9 qualify and must
    // receive keys 1, 2, 3 and 4, whatever their dates or the order of insertion.
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, dsorder, billstatus, contator, amount) values "
        "  (9, 'A-null', '2024-06-01', 1, 1, 1, NULL, 0, '自己', 0),"
        "  (3, 'B-F', '2024-06-30', 1, 1, 1, 'F', 0, NULL, 0),"
        "  (5, 'C-T1', '2024-06-15', 1, 1, 1, 'T', 1, NULL, 0),"
        "  (4, 'D-T0', '2024-06-15', 1, 1, 1, 'T', 0, NULL, 0),"
        "  (6, 'E-may', '2024-05-31', 1, 1, 1, NULL, 0, NULL, 0),"
        "  (8, 'F-july', '2024-07-01', 1, 1, 1, NULL, 0, NULL, 0),"
        "  (2, 'G-late', '2024-06-30 10:00', 1, 1, 1, NULL, 0, NULL, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start()} + Closing(kWord, 4));
    // Keys follow the source ids; no contact person: the order's own contator. A bill stamped
    // during the last day is inside the period.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, contactor from p_order order by billid")),
              Rows({{"1", "G-late", "NULL"}, {"2", "B-F", "NULL"}, {"3", "C-T1", "NULL"}, {"4", "A-null", "自己"}}));
}

// Header partners fall into two groups. A missing trader, operator, shop or named salesman refuses
// the whole bill, while a missing department or project is only logged and left NULL.
TEST_F(PurchaseOrdersTest, RefusesAnOrderWhosePartnersTheTargetLacks) {
    // One refused order: columns and values are spliced into the insert as they stand, so both
    // lists must have the same length and order.
    struct Case {
        const char* columns;
        const char* values;
        const char* logged;   // after "导入采购订单 X 时出错: "
        // A partner the order leaves empty is the bill's own line: after "导入采购订单X时出错: ".
        bool empty = false;
    };
    // The second case lacks both the trader and the operator in the target, yet expects only the
    // trader's line: the checks stop at the first failure, and the trader is checked before the
    // operator.
    const Case cases[] = {
        {"clientid, opid, shopid", "NULL, 1, 1", "字段clientid为空,整单不能导入!", true},
        {"clientid, opid, shopid", "2, 2, 1", "供应商丙单位在目标账套不存在!"},
        {"clientid, opid, shopid", "1, 2, 1", "操作员王五在目标账套不存在!"},
        {"clientid, opid, shopid", "1, NULL, 1", "字段opid为空,整单不能导入!", true},
        {"clientid, opid, shopid", "1, 1, 2", "分支机构分店在目标账套不存在!"},
        {"clientid, opid, shopid, exemanid", "1, 1, 1, 2", "业务员赵六在目标账套不存在!"},
        // Partners the source holds without a name are named by their id, as the source's
        // fault: the target is not said to lack them.
        {"clientid, opid, shopid", "3, 1, 1", "往来单位ID 3 名称为空,整单不能导入!", true},
        {"clientid, opid, shopid", "1, 3, 1", "操作员ID 3 名称为空,整单不能导入!", true},
    };
    // These nameless partners must be in the source before Map() runs, and their id 3 is what the
    // last two cases refer to.
    Source(QStringLiteral("insert into client (clientid, code, shortname) values (3, 'V3', NULL);"
                          "insert into operator (opid, opname) values (3, NULL)"));
    int id = 0;
    QStringList expected{Start()};
    for (const Case& c : cases) {
        ++id;
        // Both places marked %2 take the id, so the second case becomes order 2 with code X2.
        // Headers are read by orderid, so the expected lines can be collected in the order of the
        // cases.
        Source(QStringLiteral("insert into porder (orderid, code, billdate, amount, %1) values (%2, 'X%2', '2024-06-10', 0, %3)")
                   .arg(QString::fromUtf8(c.columns))
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        // The two message forms differ by the blanks around the code: a partner the target lacks
        // is logged with them, a fault of the bill's own data without.
        expected << (c.empty ? QStringLiteral("导入采购订单X%1时出错: ") : QStringLiteral("导入采购订单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman, a department and a project the target lacks, a department the source holds
    // without a name: carried with NULL ids, each partner left out said with a line.
    Source(QStringLiteral("insert into department (id, code, name) values (3, 'D3', '  ');"
                          "insert into porder (orderid, code, billdate, clientid, opid, shopid, exemanid, departmentid, "
                          "projectid, amount) values (99, 'OK', '2024-06-10', 1, 1, 1, NULL, 2, 2, 0),"
                          " (100, 'OK2', '2024-06-10', 1, 1, 1, NULL, 3, NULL, 0)"));
    // Orders 99 and 100 follow the refused ones by id, so their lines come last. Within a bill the
    // department is reported before the project. The NULL salesman of both orders and the NULL
    // project of OK2 give no line at all.
    expected << QStringLiteral("导入采购订单OK时出错: 部门(后勤部)在目标账套中不存在,不带此项导入")
             << QStringLiteral("导入采购订单OK时出错: 项目(项目B)在目标账套中不存在,不带此项导入")
             << QStringLiteral("导入采购订单OK2时出错: 部门ID 3 名称为空,不带此项导入");
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kWord, 2));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, empid, departmentid, projectid from p_order where billcode = 'OK'")),
              Rows({{"1", "OK", "NULL", "NULL", "NULL"}}));
    // The refused ones were refused before any key was drawn: one key for each order written.
    EXPECT_EQ(LastKey(QStringLiteral("P_ORDER")), QStringLiteral("2"));
}

TEST_F(PurchaseOrdersTest, RefusesCodesTheTargetHoldsAndImportsEachBillOnce) {
    // The existing id 500 also shows where keys continue: the first order written gets 501, not 1.
    Target(QStringLiteral("insert into p_order (billid, billcode) values (500, 'OLD')"));
    // The line of OLD uses goods 3, which the target lacks, but only the existing code is logged:
    // that check comes before the lines are looked at. The quote in O'Brien has to survive both
    // the insert and the lookup of the second run.
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
        "  (1, 'OLD', '2024-06-10', 1, 1, 1, 0), (2, 'TWICE', '2024-06-10', 1, 1, 1, 0), "
        "  (3, 'TWICE', '2024-06-11', 1, 1, 1, 0), (4, 'O''Brien', '2024-06-12', 1, 1, 1, 0);"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values (1, 1, 3, 4, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();
    // TakeLog hands over the lines so far, so the comparison after the second run sees that run's
    // lines alone.
    ExpectLog(TakeLog(), {Start(), QStringLiteral("导入采购订单OLD时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入采购订单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"), Closing(kWord, 2)[0],
                          Closing(kWord, 2)[1], QString()});
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"500", "OLD"}, {"501", "TWICE"}, {"502", "O'Brien"}}));

    // A second run over the same period carries nothing again.
    Run();
    // Order 3 now fails on two counts, its code being repeated in the source and present in the
    // target. The repetition is what gets reported, so that check comes first.
    ExpectLog(TakeLog(), {Start(), QStringLiteral("导入采购订单OLD时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入采购订单TWICE时出错: 订单在目标账套已存在!"),
                          QStringLiteral("导入采购订单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"),
                          QStringLiteral("导入采购订单O'Brien时出错: 订单在目标账套已存在!"), Closing(kWord, 0)[0],
                          Closing(kWord, 0)[1], QString()});
    EXPECT_EQ(TargetRows(kOrderCodes).size(), 3);
}

// Unlike the header checks, line checks run after the bill has its key. The four dropped bills use
// up keys 1 to 4, and FINE is written under 5.
TEST_F(PurchaseOrdersTest, DropsTheWholeBillAtItsFirstUnmappableLine) {
    // GOODS has two good lines before two bad ones and must log once, for the first bad one.
    // NOSOURCE also starts with a good line, so a bill sent line by line would leave rows behind.
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
        "  (1, 'GOODS', '2024-06-10', 1, 1, 1, 0), (2, 'UNIT', '2024-06-10', 1, 1, 1, 0), "
        "  (3, 'NOUNIT', '2024-06-10', 1, 1, 1, 0), (4, 'NOSOURCE', '2024-06-10', 1, 1, 1, 0),"
        "  (5, 'FINE', '2024-06-10', 1, 1, 1, 0);"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (1, 2, 1, 2, 1, 1, 0, 0, 0, 0), (1, 3, 3, 4, 1, 1, 0, 0, 0, 0), (1, 4, 3, 4, 1, 1, 0, 0, 0, 0),"
        "  (2, 1, 2, 5, 1, 1, 0, 0, 0, 0),"        // 箱 is no unit of type 0 in the target
        "  (3, 1, 2, NULL, 1, 1, 0, 0, 0, 0),"
        "  (4, 1, 2, 3, 1, 1, 0, 0, 0, 0), (4, 2, 42, 1, 1, 1, 0, 0, 0, 0),"   // goods missing in the source
        "  (5, 1, 2, 3, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              {Start(), QStringLiteral("导入采购订单GOODS时出错: 螺母 M8 在目标账套中找不到!"),
               QStringLiteral("导入采购订单UNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
               QStringLiteral("导入采购订单NOUNIT时出错: 字段unitid为空,整单不能导入!"),
               QStringLiteral("导入采购订单NOSOURCE时出错: 商品ID 42 在源账套中不存在,整单不能导入!"),
               Closing(kWord, 1)[0], Closing(kWord, 1)[1], QString()});
    // Each dropped bill used its key; nothing of it was sent.
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"5", "FINE"}}));
    // Goods 2 and unit 3 arrive as 71 and 82. The good lines of GOODS and NOSOURCE must not
    // appear.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, goodsid, unitid from p_orderdetail")),
              Rows({{"5", "1", "71", "82"}}));
}

// The source matches names as its collation does, case aside; the target holds 'Acme' and
// 'ACME' as two traders. No order may land on one of them by the source's choice: both
// stay unmatched, even for the source name spelled exactly like one of them.
TEST_F(PurchaseOrdersTest, NamesTheSourceCannotTellApartRefuseTheirBills) {
    // Both spellings of the goods get their own base unit, so the bill can fail only on the goods
    // name and not on a missing unit.
    Target(QStringLiteral(
        "insert into l_trader (traderid, name, shopid) values (21, 'Acme', 1), (22, 'ACME', 1);"
        "insert into l_goods (goodsid, name, specs) values (72, 'Bolt', 'M6'), (73, 'bolt', 'M6');"
        "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
        "  (84, 72, '个', 1, 0, 1), (85, 73, '个', 1, 0, 1)"));
    Source(QStringLiteral(
        "insert into client (clientid, code, shortname) values (3, 'V3', 'Acme');"
        "insert into goods (goodsid, code, name, specs, unit) values (4, 'G4', 'BOLT', 'M6', '个');"
        "insert into goodsunit (unitid, goodsid, unitname) values (6, 4, '个');"
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
        "  (1, 'TRADER', '2024-06-10', 3, 1, 1, 0), (2, 'GOODS', '2024-06-10', 1, 1, 1, 0);"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values (2, 1, 4, 6, 1, 1, 0, 0, 0, 0)"));
    // The two lines about indistinguishable names are logged here, before the run, which is why
    // they are expected ahead of the start banner.
    Map();

    Run();

    ExpectLog(log.lines,
              QStringList{QStringLiteral("目标账套的往来单位有源账套不能区分的名称: 'Acme','ACME' (ID 21,22),都不对照!"),
                          QStringLiteral("目标账套的商品有源账套不能区分的名称: 'Bolt' 'M6','bolt' 'M6' (ID 72,73),都不对照!"),
                          Start(), QStringLiteral("导入采购订单 TRADER 时出错: 供应商Acme在目标账套不存在!"),
                          QStringLiteral("导入采购订单GOODS时出错: BOLT M6 在目标账套中找不到!")} +
                  Closing(kWord, 0));
    EXPECT_TRUE(TargetRows(kOrderCodes).isEmpty());
}

TEST_F(PurchaseOrdersTest, RollsBackABillTheTargetRefusesAndGoesOn) {
    // The first line of BAD, with quantity 1, satisfies this constraint and the second, with 13,
    // breaks it. The header and the accepted line must therefore disappear together with the
    // refused one.
    Target(QStringLiteral("alter table p_orderdetail add constraint no_thirteen check (quantity <> 13)"));
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
        "  (1, 'BAD', '2024-06-10', 1, 1, 1, 0), (2, 'EMPTY', '2024-06-11', 1, 1, 1, 0), (3, 'GOOD', '2024-06-12', 1, 1, 1, 0);"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, quantity, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0), (1, 2, 1, 1, 13, 1, 1, 13, 0, 0, 0), (3, 1, 1, 1, 2, 1, 1, 2, 0, 0, 0)"));
    Map();

    Run();

    // The … stands for the database's own message, whose wording is not compared. The check below
    // it only asks that the constraint is named.
    ExpectLog(log.lines, {Start(), QStringLiteral("导入采购订单BAD时出错: …"), Closing(kWord, 2)[0],
                          Closing(kWord, 2)[1], QString()});
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_thirteen"))) << log.lines[1].toStdString();
    // A bill without lines is carried as its header; the refused bill left no row behind.
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"2", "EMPTY"}, {"3", "GOOD"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from p_orderdetail")),
              Rows({{"3", "1", "2"}}));
}

// The prices are checked before any arithmetic. A rate of 17 gives the factor 1.17, but -100 gives
// 1 - 1 = 0, by which nprice cannot be divided. A NULL nprice or unitprice is refused, whereas a
// NULL taxrate counts as no tax.
TEST_F(PurchaseOrdersTest, APriceTheArithmeticCannotUseRefusesItsBillAndTheRunGoesOn) {
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, clientid, opid, shopid, amount) values "
        "  (1, 'FIRST', '2024-06-10', 1, 1, 1, 0), (2, 'NOPRICE', '2024-06-11', 1, 1, 1, 0), "
        "  (3, 'NOUNITPRICE', '2024-06-11', 1, 1, 1, 0), (4, 'TAXLESS', '2024-06-11', 1, 1, 1, 0), "
        "  (5, 'LATER', '2024-06-12', 1, 1, 1, 0);"
        "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, taxrate, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 17, 0, 0, 0, 0), (2, 1, 1, 1, 1, 1, 17, 0, 0, 0, 0), (2, 2, 1, 1, 1, NULL, 17, 0, 0, 0, 0), (3, 1, 1, 1, NULL, 1, 17, 0, 0, 0, 0),"
        "  (4, 1, 1, 1, 1, 1, -100, 0, 0, 0, 0), (5, 1, 1, 1, 1, 1, 17, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start(), QStringLiteral("导入采购订单NOPRICE时出错: 字段nprice为空,整单不能导入!"),
                                     QStringLiteral("导入采购订单NOUNITPRICE时出错: 字段unitprice为空,整单不能导入!"),
                                     QStringLiteral("导入采购订单TAXLESS时出错: 字段taxrate为-100,价格无法换算,整单不能导入!")} +
                             Closing(kWord, 2));
    // The three refused bills had drawn keys 2, 3 and 4, so LATER is written under 5.
    EXPECT_EQ(TargetRows(kOrderCodes), Rows({{"1", "FIRST"}, {"5", "LATER"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from p_orderdetail order by billid")),
              Rows({{"1", "1"}, {"5", "1"}}));
}

// An empty period is no error: both banners and the count line are still logged, with the count 0.
TEST_F(PurchaseOrdersTest, APeriodWithoutOrdersLogsTheCountZero) {
    Map();
    Run();
    ExpectLog(log.lines, QStringList{Start()} + Closing(kWord, 0));
}

}  // namespace
}  // namespace billtest
