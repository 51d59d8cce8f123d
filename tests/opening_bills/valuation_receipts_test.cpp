// Opening valuation receipts: open source receipts dated before the start become opening
// bills of p_value / p_valuedetail.
#include "data/errors.h"
#include "opening_bills_env.h"

namespace opentest {
namespace {

// Opening bills are numbered downwards from -1, so descending billid lists them in the order they
// were written, with positive ids of ordinary bills on top.
const QString kValuationHeaders = QStringLiteral(
    "select billid, billcode, billkind, billdate, shopid, opid, traderid, ctraderid, departmentid, empid, projectid, "
    "moneyid, exrate, amount, lcamount from p_value order by billid desc");
// Same bill order as the headers. itemno fixes the order inside a bill; without it the row
// comparison would depend on how the server happens to return the rows.
const QString kValuationLines = QStringLiteral(
    "select billid, itemno, storeid, goodsid, skuid, unitid, unitquantity, quantity, unitprice, price, amount, "
    "lcamount, lcunitprice, lcprice from p_valuedetail order by billid desc, itemno");
const QString kValuationIdsAndCodes = QStringLiteral("select billid, billcode from p_value order by billid desc");

// The three log lines that close a completed run: the count, the end banner and an empty line. The
// count covers the bills written in this run, so refused bills and bills already present are left
// out of it. A run that ends in an exception logs none of the three.
QStringList Summary(int count) {
    return {QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("张单据!"),
            Banner(QStringLiteral("导入估价入库初始化结束")), QString()};
}

// Adds one receipt builder to the shared environment. Tests that need a missing code, another
// vendor or a second line start from its valid receipt and change the rows afterwards, so a
// refusal can only come from that one change.
class ValuationReceiptsTest : public OpeningBillsTest {
protected:
    // An open receipt from vendor 1 with partners that all map, and one line of 螺丝 in 个.
    void OpenReceipt(int id, const QString& code, const QString& lineQty = QStringLiteral("5"),
                     int unitId = 1) {
        // The first arg() fills both %1, tying the line to its header. The two-argument arg() then
        // takes the lowest markers left, %2 for the code and %3 for the quantity, and the last one
        // fills %4, although %4 stands before %3 in the text. The code is quoted here, so a NULL
        // code has to be set by a later update.
        Source(QStringLiteral("insert into valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) "
                              "values (%1, '%2', '2023-06-01', 0, 1, 1, 1);"
                              "insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, "
                              "unitprice, price) values (%1, 1, 1, %4, %3, 0, 2, 2)")
                   .arg(id)
                   .arg(code, lineQty)
                   .arg(unitId));
    }
};

TEST_F(ValuationReceiptsTest, CarriesOpenReceiptsBeforeTheCutOffWithTheirOpenLines) {
    SetStart(2024, 3);   // bills dated before 2024-03-01
    Source(QStringLiteral(
        "insert into valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, departmentid, opid, "
        "  exemanid, projectid) values "
        "  (1, 'VR001', '2024-02-28 15:30', 0, 1, 1, 1, 1, 1, 1, 1),"
        "  (2, 'VR002', '2024-02-29 23:59', 0, 1, 1, 1, 1, 1, 1, 1),"   // late on the day before the start
        "  (6, 'VR006', '2024-03-01', 0, 1, 1, 1, 1, 1, 1, 1),"         // the start: a bill of the period
        "  (3, 'VR003', '2024-01-15', 1, 1, 1, 1, 1, 1, 1, 1),"     // not a receipt
        "  (4, 'VR004', '2024-01-10', 0, 1, 1, 1, 1, 1, 1, 1),"     // fully returned
        "  (5, 'VR005', '2023-12-01', 0, 1, 2, 1, 2, 2, 2, 2);"     // partners the target lacks
        "insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) values "
        "  (1, 1, 1, 2, 10, 4, 2.5, 0.2083),"
        "  (1, 2, 2, 3, 7, 0, 1, 1),"           // goods without specs on both sides
        "  (1, 3, 1, 1, 3, 0, 1.234, 1.234),"
        "  (1, 4, 1, 1, 5, 5, 9, 9),"           // returned
        "  (2, 1, 1, 1, 1, 0, 1, 1),"
        "  (3, 1, 1, 1, 1, 0, 1, 1),"
        "  (4, 1, 1, 1, 2, 2, 1, 1),"
        "  (5, 1, 3, 4, 2, 0, 1, 1),"           // goods the target lacks: the bill is refused
        "  (6, 1, 1, 1, 1, 0, 1, 1)"));
    // The mapping is built after the rows are in place, since the import finds the target's ids
    // for shops, partners, goods and units through it.
    Map();

    import::opening::ImportInitialValuationReceipts(base);

    // VR005 also has a department, an employee and a project the target lacks, yet its goods are
    // the one reason logged.
    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                     QStringLiteral("导入估价入库初始化单(VR005)发生错误:螺母 M8 在目标账套中找不到!")} +
                             Summary(2));
    // The source vendor fills both traderid and ctraderid. The header amount is the sum of its
    // line amounts, 15 + 7 + 3.7 = 25.7, and with exrate 1 the lc columns repeat the plain ones.
    // VR005 was refused and left no gap in the ids.
    EXPECT_EQ(TargetRows(kValuationHeaders),
              Rows({{"-1", "初始化~VR001", "1", "2024-02-28", "1", "40", "20", "20", "30", "50", "60", "0", "1", "25.7",
                     "25.7"},
                    {"-2", "初始化~VR002", "1", "2024-02-29", "1", "40", "20", "20", "30", "50", "60", "0", "1", "1",
                     "1"}}));
    // 10 - 4 = 6 boxes of 12 = 72 pieces at 2.5 = 15; 7 × 1 = 7; 3 × 1.234 = 3.702 -> 3.70.
    EXPECT_EQ(TargetRows(kValuationLines),
              Rows({{"-1", "1", "10", "70", "700", "81", "6", "72", "2.5", "0.2083", "15", "15", "2.5", "0.2083"},
                    {"-1", "2", "10", "71", "710", "82", "7", "7", "1", "1", "7", "7", "1", "1"},
                    {"-1", "3", "10", "70", "700", "80", "3", "3", "1.234", "1.234", "3.7", "3.7", "1.234", "1.234"},
                    {"-2", "1", "10", "70", "700", "80", "1", "1", "1", "1", "1", "1", "1", "1"}}));
}

TEST_F(ValuationReceiptsTest, CountsDownBelowTheLowestOpeningBillAndNeverWritesABillTwice) {
    // The lowest id, -5, stands neither first nor last among the negative ones. Counting on from
    // the first row (-3) or from the last negative one (-4) would hit an id in use; only the
    // minimum leads to -6.
    Target(QStringLiteral("insert into p_value (billid, billcode) values "
                          "(-3, 'X3'), (-1, 'X1'), (-5, 'X5'), (-2, 'X2'), (-4, 'X4'), (9, '初始化~B')"));
    OpenReceipt(1, QStringLiteral("A"));
    OpenReceipt(2, QStringLiteral("B"));   // a current-period bill with that code is no opening bill
    // Shares its code with receipt 1. The first one is carried and this one refused, because two
    // opening bills of one code could not be told apart in the target.
    OpenReceipt(3, QStringLiteral("A"));
    Map();

    // The same text is expected in both runs: in the second one, receipt 1 is found in the target,
    // while receipt 3 is still reported as a repetition within the source.
    const QString repeated = QStringLiteral("导入估价入库初始化单(A)发生错误:单据编号在源账套中重复使用,不能导入!");
    import::opening::ImportInitialValuationReceipts(base);
    ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")), repeated} + Summary(2));
    // A gets -5 - 1 = -6 and B gets -7. B is written although bill 9 has the same code, since only
    // bills with negative ids count as opening bills.
    const auto written = Rows({{"9", "初始化~B"}, {"-1", "X1"}, {"-2", "X2"}, {"-3", "X3"}, {"-4", "X4"},
                               {"-5", "X5"}, {"-6", "初始化~A"}, {"-7", "初始化~B"}});
    EXPECT_EQ(TargetRows(kValuationIdsAndCodes), written);

    import::opening::ImportInitialValuationReceipts(base);
    // An existing bill is named by its target code with the 初始化~ prefix, a refused one by its
    // source code.
    ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                     QStringLiteral("导入估价入库单(初始化~A)发生错误:单据已存在"),
                                     QStringLiteral("导入估价入库单(初始化~B)发生错误:单据已存在"), repeated} +
                             Summary(0));
    EXPECT_EQ(TargetRows(kValuationIdsAndCodes), written);
    // One line for each of the two bills written in the first run; the second run must not append
    // lines to existing headers either.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from p_valuedetail")), Rows({{"2"}}));
}

// An open line the target cannot take refuses its whole bill, named, and nothing of it is
// written; the next bill goes on, and a second run writes nothing new.
TEST_F(ValuationReceiptsTest, RefusesABillWithALineTheTargetCannotTake) {
    // goods and unit are SQL text put into the insert without quotes, which lets a case pass NULL
    // as well as a number. reason is what follows the common start of the log line.
    struct Case {
        const char* name;
        const char* goods;
        const char* unit;
        const char* reason;
    };
    // The reason names what is known at that point: the bare id if the source has no such row, the
    // goods by name once they are found, and the unit by name once it is found too.
    const Case cases[] = {
        {"goods the source lacks", "99", "1", "商品ID 99 在源账套中不存在,整单不能导入!"},
        {"no goods at all", "NULL", "1", "字段goodsid为空,整单不能导入!"},
        {"unit the source lacks", "1", "99", "螺丝 M6 单位ID 99 在源账套中不存在,整单不能导入!"},
        {"no unit at all", "1", "NULL", "螺丝 M6 字段unitid为空,整单不能导入!"},
        {"goods the target lacks", "3", "4", "螺母 M8 在目标账套中找不到!"},
        {"unit the target lacks", "1", "5", "螺丝 M6 单位:箱在目标账套中找不到!"},
    };
    // Gives goods 1 a unit that exists in the source alone, for the last case. Once is enough, as
    // the loop clears only bills and their lines.
    Source(QStringLiteral("insert into goodsunit (unitid, goodsid, unitname) values (5, 1, '箱')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, 初始化~B of the case before would count as already present and the ids would
        // not start at -1 again.
        Target(QStringLiteral("delete from p_value; delete from p_valuedetail"));
        Source(QStringLiteral("delete from valuedrcvd; delete from valuedrcvddetail"));
        OpenReceipt(1, QStringLiteral("A"));
        OpenReceipt(2, QStringLiteral("B"));
        Source(QStringLiteral("insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, "
                              "unitprice, price) values (1, 2, %1, %2, 1, 0, 1, 1)")
                   .arg(QString::fromUtf8(c.goods), QString::fromUtf8(c.unit)));
        Map();
        // Drops what was logged up to here, so that the expected log begins with the banner of the
        // run.
        TakeLog();
        const QString refused = QStringLiteral("导入估价入库初始化单(A)发生错误:") + QString::fromUtf8(c.reason);

        import::opening::ImportInitialValuationReceipts(base);
        ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")), refused} + Summary(1));
        // The left join would show a header without lines as a count of 0, so a half-written A
        // could not hide.
        EXPECT_EQ(TargetRows(QStringLiteral("select h.billcode, count(d.itemno) from p_value h left join p_valuedetail "
                                            "d on d.billid = h.billid group by h.billcode")),
                  Rows({{"初始化~B", "1"}}));

        import::opening::ImportInitialValuationReceipts(base);
        ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")), refused,
                                         QStringLiteral("导入估价入库单(初始化~B)发生错误:单据已存在")} +
                                 Summary(0));
        // Counts lines without going through a header, which also catches lines of A left without
        // one.
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from p_valuedetail")), Rows({{"1"}}));
    }
}

// Without a code an opening bill could not be told from the next one without a code.
TEST_F(ValuationReceiptsTest, RefusesABillWithoutACode) {
    OpenReceipt(1, QStringLiteral("A"));
    OpenReceipt(2, QStringLiteral("  "));
    OpenReceipt(3, QStringLiteral("C"));
    // The blank code of receipt 2 and the NULL here are treated alike. Both bills are named by
    // billid, as they have no code to show, and neither is reported as a repetition of the other.
    Source(QStringLiteral("update valuedrcvd set code = NULL where billid = 1"));
    Map();

    import::opening::ImportInitialValuationReceipts(base);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                     QStringLiteral("导入估价入库初始化单(billid=1)发生错误:单据编号为空,不能导入!"),
                                     QStringLiteral("导入估价入库初始化单(billid=2)发生错误:单据编号为空,不能导入!")} +
                             Summary(1));
    EXPECT_EQ(TargetRows(kValuationIdsAndCodes), Rows({{"-1", "初始化~C"}}));
}

TEST_F(ValuationReceiptsTest, RefusesABillWhoseVendorTheTargetLacksAndGivesItsIdToTheNext) {
    OpenReceipt(1, QStringLiteral("A"));
    OpenReceipt(2, QStringLiteral("B"));
    OpenReceipt(3, QStringLiteral("C"));
    // Vendor 3 exists in the source but has no counterpart in the target, so the message can give
    // its name; for a NULL vendor there is no name to give.
    Source(QStringLiteral("update valuedrcvd set clientid = 3 where billid = 1;"
                          "update valuedrcvd set clientid = NULL where billid = 2"));
    Map();

    import::opening::ImportInitialValuationReceipts(base);

    ExpectLog(log.lines,
              QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                          QStringLiteral("导入估价入库单初始化(初始化~A 时出错: 供应商丙单位在目标账套不存在!"),
                          QStringLiteral("导入估价入库单初始化(初始化~B 时出错: 供应商在目标账套不存在!")} +
                  Summary(1));
    // Ids are used up only by bills that are written: after two refusals C still gets -1.
    EXPECT_EQ(TargetRows(kValuationIdsAndCodes), Rows({{"-1", "初始化~C"}}));
}

// A vendor id that names no source row would be written as no vendor at all: the bill is
// refused, as the period's bills refuse it.
TEST_F(ValuationReceiptsTest, RefusesABillWhoseVendorIdNamesNoSourceRow) {
    OpenReceipt(1, QStringLiteral("A"));
    OpenReceipt(2, QStringLiteral("B"));
    // Unlike vendor 3 in the test above, 99 has no row in the source at all, so the message can
    // only give the id.
    Source(QStringLiteral("update valuedrcvd set clientid = 99 where billid = 1"));
    Map();

    import::opening::ImportInitialValuationReceipts(base);

    ExpectLog(log.lines,
              QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                          QStringLiteral("导入估价入库初始化单(A)发生错误:往来单位ID 99 在源账套中不存在,整单不能导入!")} +
                  Summary(1));
    EXPECT_EQ(TargetRows(kValuationIdsAndCodes), Rows({{"-1", "初始化~B"}}));
}

// A bill that fails while it is written leaves nothing behind: header and lines go in one
// transaction. Its id goes to the next bill, and a later run carries it once the cause is gone.
TEST_F(ValuationReceiptsTest, ABillThatFailsLeavesNothingAndIsCarriedByALaterRun) {
    // breakTarget runs before the first import and repairTarget before the second, and each repair
    // undoes its break completely because the next case uses the same tables.
    struct Case {
        const char* name;
        const char* breakTarget;
        const char* repairTarget;
        const char* message;   // ends in "…" for the database's own text
    };
    // Each break hits A and spares B: A has 200 boxes of unit 81, B has 5 pieces. The constraints
    // fail in the server during writing, so their text is left open; the two rate cases are caught
    // by the import itself and have a fixed message.
    const Case cases[] = {
        {"line refused", "ALTER TABLE p_valuedetail ADD CONSTRAINT refused CHECK (unitquantity < 100)",
         "ALTER TABLE p_valuedetail DROP CONSTRAINT refused", "…"},
        {"header refused", "ALTER TABLE p_value ADD CONSTRAINT refused CHECK (billcode <> '初始化~A')",
         "ALTER TABLE p_value DROP CONSTRAINT refused", "…"},
        {"unit without rate", "update l_goodsunit set rate = NULL where unitid = 81",
         "update l_goodsunit set rate = 12 where unitid = 81", "螺丝 M6 单位:盒 字段unitrate为空,整单不能导入!"},
        {"unit of rate 0", "update l_goodsunit set rate = 0 where unitid = 81",
         "update l_goodsunit set rate = 12 where unitid = 81", "螺丝 M6 单位:盒 字段unitrate为0,整单不能导入!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(QStringLiteral("delete from p_value; delete from p_valuedetail"));
        Source(QStringLiteral("delete from valuedrcvd; delete from valuedrcvddetail"));
        OpenReceipt(1, QStringLiteral("A"), QStringLiteral("200"), 2);
        OpenReceipt(2, QStringLiteral("B"));
        // Has to follow the deletes above: PostgreSQL checks the existing rows when a CHECK
        // constraint is added.
        Target(QString::fromUtf8(c.breakTarget));
        Map();
        TakeLog();

        import::opening::ImportInitialValuationReceipts(base);
        ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                         QStringLiteral("导入估价入库初始化单(A)发生错误:") +
                                             QString::fromUtf8(c.message)} +
                                 Summary(1));
        // A comes first and fails, yet B gets -1.
        EXPECT_EQ(TargetRows(kValuationIdsAndCodes), Rows({{"-1", "初始化~B"}}));
        EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from p_valuedetail")), Rows({{"-1", "1"}}));

        Target(QString::fromUtf8(c.repairTarget));
        // The mapping is built again so that it agrees with the repaired target rows.
        Map();
        import::opening::ImportInitialValuationReceipts(base);
        ExpectLog(TakeLog(), QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                         QStringLiteral("导入估价入库单(初始化~B)发生错误:单据已存在")} +
                                 Summary(1));
        // A now comes after B: ids follow the order of writing, not that of the source.
        EXPECT_EQ(TargetRows(kValuationIdsAndCodes), Rows({{"-1", "初始化~B"}, {"-2", "初始化~A"}}));
        // A's 200 boxes at the restored rate of 12 make 2400 pieces; B's unit has rate 1.
        EXPECT_EQ(TargetRows(QStringLiteral("select billid, unitquantity, quantity from p_valuedetail "
                                            "order by billid desc")),
                  Rows({{"-1", "5", "5"}, {"-2", "200", "2400"}}));
    }
}

// The header of a failed bill was posted before the transaction rolled back: it does not count
// as existing, and a later bill of its code is still refused as repeated in the source, not
// carried in its place.
TEST_F(ValuationReceiptsTest, ARolledBackBillDoesNotCountAsExistingNorMakeWayForItsNamesake) {
    OpenReceipt(1, QStringLiteral("A"), QStringLiteral("200"));
    // Its 5 pieces would pass the rule below, so only the repeated code keeps it out.
    OpenReceipt(2, QStringLiteral("A"));
    // The condition says what the table accepts: 200 is refused, 5 would be taken.
    RefuseInTarget(QStringLiteral("p_valuedetail"), QStringLiteral("unitquantity < 100"));
    Map();

    import::opening::ImportInitialValuationReceipts(base);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入估价入库初始化开始")),
                                     QStringLiteral("导入估价入库初始化单(A)发生错误:…"),
                                     QStringLiteral("导入估价入库初始化单(A)发生错误:单据编号在源账套中重复使用,不能导入!")} +
                             Summary(0));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from p_value")), Rows({{"0"}}));
}

TEST_F(ValuationReceiptsTest, AStartPeriodThatIsNoMonthEndsTheRunAfterTheBanner) {
    // One value that is no number and one that is a number but no month; both must end in the same
    // exception.
    const char* months[] = {"x", "13"};
    for (const char* month : months) {
        SCOPED_TRACE(month);
        Target(QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'StartMonth'")
                   .arg(QString::fromUtf8(month)));
        EXPECT_THROW(import::opening::ImportInitialValuationReceipts(base), data::EConvertError);
        // No count and no end banner, so the log does not look like that of a completed run.
        ExpectLog(TakeLog(), {Banner(QStringLiteral("导入估价入库初始化开始"))});
        // Leaving by exception must not keep a transaction open on either connection.
        EXPECT_TRUE(SessionsIdle());
    }
}

}  // namespace
}  // namespace opentest
