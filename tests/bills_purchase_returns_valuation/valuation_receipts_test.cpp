// Valuation receipts of the current period: valuedrcvd/valuedrcvddetail into p_value and
// p_valuedetail with the bill's store on every line and references to orders and valuation
// receipts already in the target.
#include "bills/bills_env.h"

namespace billtest {
namespace {

const QString kValuationWord = QStringLiteral("估价入库单");
// The rows are compared by position, so a column moved here must move in the expected rows too.
// Key 300 is the receipt SetUp() puts into the target; the filter leaves only what the import
// wrote.
const QString kValuationHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, departmentid, "
    "projectid, moneyid, amount, exrate, lcamount, userdef1, userdef15, remark from p_value where billid > 300 "
    "order by billid");
// unitprice stands before price here, and both have an lc counterpart further on in the opposite
// order. Keep this in mind when reading the expected rows.
const QString kValuationLines = QStringLiteral(
    "select billid, itemno, storeid, goodsid, skuid, unitid, unitprice, price, quantity, amount, lcamount, lcprice, "
    "lcunitprice, unitquantity, unitqty1, batchcode, productdate, validdate, userdef1, userdef15, referbilltype, "
    "referbillid, referitemno from p_valuedetail where billid > 300 order by billid, itemno");
// Has no key filter, unlike the two queries above: the receipt seeded as 300 shows up first in the
// result.
const QString kValuationCodes = QStringLiteral("select billid, billcode from p_value order by billid");

// Builds the complete log of one run: the opening banner, the given refusals in the order they
// were logged, then the closing lines with the number of receipts imported.
QStringList ValuationLog(const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入估价入库单开始"))} + lines + Closing(kValuationWord, count);
}

// Each test seeds its receipts, calls Map() once and then Run(), and compares the log and the
// target rows.
class ValuationReceiptsTest : public BillsTest {
protected:
    // The base fixture has to be set up first, as it supplies the partners and goods used here.
    // VR-OLD lies in May, outside the imported period, so it can be referred to without being read
    // as a receipt of the run.
    void SetUp() override {
        BillsTest::SetUp();
        // Bills a line may refer to, carried before: an order and a valuation receipt of May.
        Source(QStringLiteral("insert into porder (orderid, code) values (1, 'PO-1');"
                              "insert into valuedrcvd (billid, code, billdate, clientid, opid, shopid, totalamt) values "
                              "  (90, 'VR-OLD', '2024-05-20', 1, 1, 1, 0)"));
        // References are resolved through the bill code: source order 1 becomes 200 and source
        // receipt 90 becomes 300. A referring line must also name an existing item, which is 1 in
        // the order and 2 in the receipt. With 300 as the highest key in p_value, the first new
        // receipt gets 301.
        Target(QStringLiteral("insert into p_order (billid, billcode) values (200, 'PO-1');"
                              "insert into p_orderdetail (billid, itemno, goodsid) values (200, 1, 70);"
                              "insert into p_value (billid, billcode) values (300, 'VR-OLD');"
                              "insert into p_valuedetail (billid, itemno, goodsid) values (300, 2, 71)"));
    }
    void Run() { import::bills::purchase::ImportValuationReceipts(base, kFirstDay, kLastDay); }
    // Adds a header without lines or store, dated inside the period, whose client, operator and
    // shop all exist in the target. The code goes into the SQL text as it is, so a quote in it
    // must be doubled by the caller.
    void Receipt(int id, const QString& code) {
        Source(QStringLiteral("insert into valuedrcvd (billid, code, billdate, clientid, opid, shopid, totalamt) values "
                              "(%1, '%2', '2024-06-10', 1, 1, 1, 0)")
                   .arg(id)
                   .arg(code));
    }
};

// Follows one fully filled receipt through header, lines and references, including a line without
// prices and one with a reference that is not carried.
TEST_F(ValuationReceiptsTest, CarriesAReceiptWithItsStoreAndReferences) {
    // The three refertype values cover the cases: 6 leads to the order and becomes type 2, 22
    // leads to a valuation receipt and becomes type 3, and 7 leaves all reference columns NULL
    // without refusing the line.
    Source(QStringLiteral(
        "insert into valuedrcvd (billid, code, billdate, billtype, exemanid, clientid, shopid, opid, departmentid, "
        "  projectid, storeid, totalamt, memo, userdef1, userdef15) values "
        "  (5, 'V-1', '2024-06-10', 0, 1, 1, 1, 1, 1, 1, 1, 123.4, '备注', 'u1', 'u15');"
        "insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitprice, price, quantity, amount, unitqty, "
        "  batchcode, produceddate, validdate, refertype, referbillid, referitemno, userdef1, userdef15) values "
        "  (5, 1, 1, 1, 8.5, 8.5, 10, 85, 10, 'B1', '2024-01-01', '2025-01-01', 6, 1, 1, 'l1', 'l15'),"
        "  (5, 2, 2, 3, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, 22, 90, 2, NULL, NULL),"
        // A receipt is no bill a valuation receipt follows.
        "  (5, 3, 1, 2, 1, 12, 1, 12, 1, NULL, NULL, NULL, 7, 1, 1, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, ValuationLog({}, 1));
    // The amount is the header's own total, not a sum: the lines add up to 85 + 0 + 12 = 97, yet
    // 123.4 is carried. With rate 1 the lcamount is the same. The one client fills both traderid
    // and ctraderid.
    EXPECT_EQ(TargetRows(kValuationHeaders), Rows({{"301", "1", "0", "V-1", "2024-06-10", "20", "20", "1", "50", "40",
                                                    "30", "60", "0", "123.4", "1", "123.4", "u1", "u15", "备注"}}));
    // Store 10 on every line comes from the header, since the source lines name none. The third
    // line tells the two prices apart: unitprice 1 and price 12 become lcunitprice 1 and lcprice
    // 12. A NULL price stays NULL in its lc column as well, not 0.
    EXPECT_EQ(TargetRows(kValuationLines),
              Rows({{"301", "1", "10", "70", "700", "80", "8.5", "8.5", "10", "85", "85", "8.5", "8.5", "10", "10",
                     "B1", "2024-01-01", "2025-01-01", "l1", "l15", "2", "200", "1"},
                    {"301", "2", "10", "71", "710", "82", "NULL", "NULL", "0", "0", "0", "NULL", "NULL",
                     "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "3", "300", "2"},
                    {"301", "3", "10", "70", "700", "81", "1", "12", "1", "12", "12", "12", "1", "1", "1", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("P_VALUE")), QStringLiteral("301"));
}

// Source types 0 and NULL become kind 1; types 1 and 5 become kind 2.
TEST_F(ValuationReceiptsTest, TakesEveryReceiptOfThePeriodWithItsKindFromTheSourceType) {
    // The ids are deliberately not in insertion or date order, so that the order of import can be
    // seen. JULY and MAY lie one day outside the period on either side.
    Source(QStringLiteral(
        "insert into valuedrcvd (billid, code, billdate, billtype, clientid, opid, shopid, totalamt) values "
        "  (4, 'T0', '2024-06-01', 0, 1, 1, 1, 0), (3, 'T1', '2024-06-30', 1, 1, 1, 1, 0),"
        "  (2, 'TNULL', '2024-06-15', NULL, 1, 1, 1, 0), (1, 'T5', '2024-06-15', 5, 1, 1, 1, 0),"
        "  (6, 'JULY', '2024-07-01', 0, 1, 1, 1, 0), (7, 'MAY', '2024-05-31', 0, 1, 1, 1, 0),"
        // Stamped during the last day: inside the period.
        "  (8, 'LATE', '2024-06-30 10:00', 0, 1, 1, 1, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, ValuationLog({}, 5));
    // Keys are given out by ascending source billid: ids 1, 2, 3, 4 and 8 receive 301 to 305,
    // whatever their dates.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, billkind from p_value where billid > 300 "
                                        "order by billid")),
              Rows({{"301", "T5", "2"}, {"302", "TNULL", "1"}, {"303", "T1", "2"}, {"304", "T0", "1"},
                    {"305", "LATE", "1"}}));
}

// Each case changes one valid receipt, so the message it logs can only come from that change.
TEST_F(ValuationReceiptsTest, RefusesAReceiptWhosePartnersTheTargetLacks) {
    struct Case {
        const char* assignments;   // over a receipt whose partners all map
        const char* logged;        // after "导入估价入库单 X 时出错: "; empty: imported
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    // The first case empties both client and operator but expects just the client's message: the
    // check stops at its first failure. An empty employee or store is allowed, while an unknown
    // one refuses the receipt. A department or project the target lacks is dropped.
    const Case cases[] = {
        {"clientid = NULL, opid = NULL", "字段clientid为空,整单不能导入!", true},
        {"opid = 2", "操作员王五在目标账套不存在!"},
        {"shopid = NULL", "字段shopid为空,整单不能导入!", true},
        {"exemanid = 2", "业务员赵六在目标账套不存在!"},
        {"storeid = 2", "仓库旧仓在目标账套不存在!"},
        {"exemanid = NULL, storeid = NULL, departmentid = 2, projectid = 2", ""},
    };
    int id = 0;
    QStringList expected;
    // Receipts are numbered from 1 in the order of the cases, which makes the last case X6, the
    // code used in the checks below. A new case added before it shifts that number.
    for (const Case& c : cases) {
        ++id;
        Receipt(id, QStringLiteral("X%1").arg(id));
        Source(QStringLiteral("update valuedrcvd set %1 where billid = %2").arg(QString::fromLatin1(c.assignments)).arg(id));
        // An empty string marks a case that is imported and so adds no refusal.
        if (*c.logged)
            expected << (c.empty ? QStringLiteral("导入估价入库单X%1时出错: ") : QStringLiteral("导入估价入库单 X%1 时出错: ")).arg(id) +
                            QString::fromUtf8(c.logged);
    }
    // Gives X6 a line, so that the effect of its missing store on the lines can be checked.
    Source(QStringLiteral("insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, amount) values (6, 1, 1, 1, 0, 0)"));
    Map();

    Run();

    // X6 is counted as imported, yet it still has log lines of its own, because its department and
    // project are set but not found in the target.
    ExpectLog(log.lines, ValuationLog(expected + billtest::WithoutPartners(QStringLiteral("估价入库单"), QStringLiteral("X6")), 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode, empid, departmentid, projectid from p_value "
                                        "where billid > 300")),
              Rows({{"X6", "NULL", "NULL", "NULL"}}));
    // The header has no store, so the line gets NULL, not some default.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, storeid from p_valuedetail where billid > 300")),
              Rows({{"301", "NULL"}}));
    // Refused before any key was drawn.
    EXPECT_EQ(LastKey(QStringLiteral("P_VALUE")), QStringLiteral("301"));
}

// Receipts L1 to L5 each fail for a different reason and L6 is good, which also shows that a
// refusal does not stop the run.
TEST_F(ValuationReceiptsTest, DropsTheWholeReceiptAtItsFirstRefusedLine) {
    for (int id = 1; id <= 6; ++id) Receipt(id, QStringLiteral("L%1").arg(id));
    // L1 has two bad lines, goods 3 and unit 9, and only the first may be reported. L4 asks for
    // item 2 of an order that holds only item 1. L5 starts with a line just like L6's, so a row of
    // it left in the target would show.
    Source(QStringLiteral(
        "insert into valuedrcvd (billid, code) values (91, 'VR-GONE');"
        "insert into valuedrcvddetail (billid, itemno, goodsid, unitid, refertype, referbillid, referitemno, unitqty, amount) values "
        "  (1, 1, 1, 1, 0, NULL, NULL, 0, 0), (1, 2, 3, 4, 0, NULL, NULL, 0, 0), (1, 3, 1, 9, 0, NULL, NULL, 0, 0),"
        // 箱 is a unit of the goods in the target, but not of type 0.
        "  (2, 1, 2, 5, NULL, NULL, NULL, 0, 0),"
        "  (3, 1, 1, 1, 22, 91, 1, 0, 0),"
        "  (4, 1, 1, 1, 6, 1, 2, 0, 0),"
        "  (5, 1, 1, 1, 6, 1, 1, 0, 0), (5, 2, 99, 1, 0, NULL, NULL, 0, 0),"   // goods missing in the source
        "  (6, 1, 1, 1, 6, 1, 1, 0, 0)"));
    Map();

    Run();

    // VR-GONE has no date: no run reads it, so the receipt that follows it cannot go either.
    ExpectLog(log.lines, ValuationLog({QStringLiteral("导入估价入库单VR-GONE时出错: 单据日期为空,不能导入!"),
                                       QStringLiteral("导入估价入库单L1时出错: 螺母 M8 在目标账套中找不到!"),
                                       QStringLiteral("导入估价入库单L2时出错: 垫片  单位:箱在目标账套中找不到!"),
                                       QStringLiteral("导入估价入库单L3时出错: 引用的估价入库单VR-GONE本次未导入,整单不能导入!"),
                                       QStringLiteral("导入估价入库单L4时出错: 引用的明细行 螺丝 M6在目标账套中找不到!"),
                                       QStringLiteral("导入估价入库单L5时出错: 商品ID 99 在源账套中不存在,整单不能导入!")},
                                      1));
    // Each refused receipt used up its key; nothing of it was sent.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from p_value where billid > 300")),
              Rows({{"306", "L6"}}));
    // Keys 301 to 305 went to the refused receipts, hence 306. The order reference of L6 resolves
    // to type 2 and bill 200.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, referbilltype, referbillid from p_valuedetail "
                                        "where billid > 300")),
              Rows({{"306", "1", "2", "200"}}));
}

// Covers a code already in the target, a code repeated within the period and a code with a quote
// in it, then runs the same import again.
TEST_F(ValuationReceiptsTest, RefusesCodesTheTargetHoldsAndImportsEachReceiptOnce) {
    Receipt(1, QStringLiteral("VR-OLD"));
    Receipt(2, QStringLiteral("TWICE"));
    Receipt(3, QStringLiteral("TWICE"));
    // The doubled quote is SQL spelling; the stored code is O'Hara. The second run has to find it
    // in the target, so the quote must survive both the writing and the lookup.
    Receipt(4, QStringLiteral("O''Hara"));
    Map();

    Run();
    // VR-OLD is also in the source twice, but its May bill is outside the period, so the message
    // is the one about the target. Of the two TWICE receipts the first is imported and the second
    // refused as repeated.
    ExpectLog(TakeLog(), ValuationLog({QStringLiteral("导入估价入库单VR-OLD时出错: 单据在目标账套已存在!"),
                                       QStringLiteral("导入估价入库单TWICE时出错: 单据编号在源账套中重复使用,不能导入!")},
                                      2));
    EXPECT_EQ(TargetRows(kValuationCodes), Rows({{"300", "VR-OLD"}, {"301", "TWICE"}, {"302", "O'Hara"}}));

    // A second run over the same period carries nothing again.
    Run();
    // The two TWICE receipts still get different messages: the first is now found in the target,
    // while the second is told as repeated in the source although the target holds its code too.
    ExpectLog(TakeLog(), ValuationLog({QStringLiteral("导入估价入库单VR-OLD时出错: 单据在目标账套已存在!"),
                                       QStringLiteral("导入估价入库单TWICE时出错: 单据在目标账套已存在!"),
                                       QStringLiteral("导入估价入库单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"),
                                       QStringLiteral("导入估价入库单O'Hara时出错: 单据在目标账套已存在!")},
                                      0));
    EXPECT_EQ(TargetRows(kValuationCodes).size(), 3);
}

// Here the refusal comes from the target database while writing, not from a check made before.
TEST_F(ValuationReceiptsTest, RollsBackAReceiptTheTargetRefusesAndGoesOn) {
    // Only the second line of BAD, with quantity 13, breaks this constraint. Its first line is
    // acceptable, so a rollback that missed it would leave a row behind.
    Target(QStringLiteral("alter table p_valuedetail add constraint no_thirteen check (quantity <> 13)"));
    Receipt(1, QStringLiteral("BAD"));
    Receipt(2, QStringLiteral("EMPTY"));
    Source(QStringLiteral("insert into valuedrcvddetail (billid, itemno, goodsid, unitid, quantity, unitqty, amount) values "
                          "  (1, 1, 1, 1, 1, 1, 0), (1, 2, 1, 1, 13, 13, 0)"));
    Map();

    Run();

    // An assertion that ends the test, because the next checks index into the list. Five lines are
    // the banner, one refusal and three closing lines.
    ASSERT_EQ(log.lines.size(), 5);
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("导入估价入库单BAD时出错: ")));
    // The rest of the message is the server's own wording, so just the constraint name is looked
    // for.
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_thirteen"))) << log.lines[1].toStdString();
    ExpectLog(log.lines.mid(2), Closing(kValuationWord, 1));
    // A receipt without lines is carried as its header; the refused one left no row behind.
    EXPECT_EQ(TargetRows(kValuationCodes), Rows({{"300", "VR-OLD"}, {"302", "EMPTY"}}));
    // No line at all may be found: EMPTY has none, and those of BAD were rolled back. BAD still
    // used up key 301, which is why EMPTY has 302.
    EXPECT_TRUE(TargetRows(QStringLiteral("select billid from p_valuedetail where billid > 300")).isEmpty());
}

// The source is not empty here: it holds VR-OLD from May, which must not be counted or logged. The
// banner and closing lines appear even when there is nothing to import.
TEST_F(ValuationReceiptsTest, APeriodWithoutReceiptsLogsTheCountZero) {
    Map();
    Run();
    ExpectLog(log.lines, ValuationLog({}, 0));
}

}  // namespace
}  // namespace billtest
