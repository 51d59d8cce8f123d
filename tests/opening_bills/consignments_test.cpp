// Opening consignments: the source's opening consignments and its consignment-out bills
// dated before the start, with their open lines, as opening bills of s_deputesale.
#include "opening_bills_env.h"

namespace opentest {
namespace {

const QString kConsignmentHeaders = QStringLiteral(
    "select billid, billcode, billkind, billdate, shopid, opid, traderid, ctraderid, departmentid, empid, projectid, "
    "moneyid, exrate, amount, lcamount from s_deputesale order by billid desc");
const QString kConsignmentLines = QStringLiteral(
    "select billid, itemno, storeid, goodsid, skuid, unitid, unitquantity, quantity, unitprice, price, amount, "
    "lcamount, lcunitprice, lcprice, aprice from s_deputesaledetail order by billid desc, itemno");
const QString kConsignmentIdsAndCodes =
    QStringLiteral("select billid, billcode from s_deputesale order by billid desc");

QStringList Log(const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入委托代销初始化开始"))} + lines +
           QStringList{QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("张单据!"),
                       Banner(QStringLiteral("导入委托代销初始化结束")), QString()};
}

class ConsignmentsTest : public OpeningBillsTest {
protected:
    // An open bill of either pass for client 2 from store 1, with one line of 螺丝 in 个.
    void OpeningConsignment(int id, const QString& code, const QString& client = QStringLiteral("2"),
                            const QString& store = QStringLiteral("1")) {
        Source(QStringLiteral("insert into deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid) "
                              "values (%1, '%2', '2023-06-01', %3, %4);"
                              "insert into deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, "
                              "returnqty, settledqty, unitprice, price) values (%1, 1, 1, 1, 2, 0, 0, 1, 1)")
                   .arg(id)
                   .arg(code, client, store));
    }
    void Consignment(int id, const QString& code) {
        Source(QStringLiteral("insert into deputesale (deputesaleid, code, billdate, billtype, clientid, storeid) "
                              "values (%1, '%2', '2023-06-01', 0, 2, 1);"
                              "insert into deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, "
                              "returnqty, settledqty, unitprice, price) values (%1, 1, 1, 1, 2, 0, 0, 1, 1)")
                   .arg(id)
                   .arg(code));
    }
};

TEST_F(ConsignmentsTest, CarriesOpeningConsignmentsThenBillsBeforeTheCutOffWithTheirOpenLines) {
    // Start January 2024: bills dated before 2024-01-01.
    Source(QStringLiteral(
        "insert into deputesaleinit (deputesaleinitid, code, billdate, shopid, storeid, clientid, departmentid, opid, "
        "  empid) values "
        "  (1, 'CI1', '2025-05-01', 1, 1, 2, 1, 1, 1),"      // any date
        "  (2, 'CI2', '2023-01-01', 1, 1, 2, 1, 1, 1);"      // every line closed
        "insert into deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty, "
        "  unitprice, price, aprice) values "
        "  (1, 1, 1, 2, 10, 3, 2, 2.5, 0.21, NULL),"
        "  (1, 2, 1, 1, 4, 2, 2, 1, 1, 1),"
        "  (2, 1, 1, 1, 4, 1, 3, 1, 1, 1);"
        "insert into deputesale (deputesaleid, code, billdate, billtype, shopid, storeid, clientid, departmentid, "
        "  opid, empid, projectid) values "
        "  (1, 'CS1', '2023-12-30', 0, 1, 1, 2, 1, 1, 1, 1),"
        "  (2, 'CS2', '2023-12-31 22:00', 0, 1, 1, 2, 1, 1, 1, 1),"   // late on the day before the start
        "  (5, 'CS5', '2024-01-01', 0, 1, 1, 2, 1, 1, 1, 1),"         // the start: a bill of the period
        "  (3, 'CS3', '2023-06-01', 1, 1, 1, 2, 1, 1, 1, 1),"   // not a consignment out
        "  (4, 'CS4', '2023-11-01', 0, 1, 1, 2, 2, 2, 2, 2),"   // partners the target lacks: carried without
        "  (6, 'CS6', '2023-11-02', 0, 2, 1, 2, 1, 1, 1, 1);"   // a branch the target lacks: refused
        "insert into deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, settledqty, "
        "  unitprice, price, aprice) values "
        "  (1, 1, 1, 1, 3, 0, 0, 1.234, 1.234, 1.1),"
        "  (2, 1, 1, 1, 3, 0, 0, 1, 1, 1),"
        "  (3, 1, 1, 1, 3, 0, 0, 1, 1, 1),"
        "  (4, 1, 2, 3, 3, 0, 0, 1, 1, 1),"   // goods without specs on both sides
        "  (5, 1, 1, 1, 3, 0, 0, 1, 1, 1),"
        "  (6, 1, 1, 1, 3, 0, 0, 1, 1, 1)"));
    Map();

    import::opening::ImportInitialConsignments(base);

    // A partner the target lacks is never left out without a word; the branch decides the
    // bill's store, so the bill is not written without it.
    const QString cs4 = QStringLiteral("导入委托代销初始化单(CS4)发生错误:");
    ExpectLog(log.lines, Log({cs4 + QStringLiteral("部门(后勤部)在目标账套中不存在,不带此项导入"),
                              cs4 + QStringLiteral("操作员(王五)在目标账套中不存在,不带此项导入"),
                              cs4 + QStringLiteral("职员(赵六)在目标账套中不存在,不带此项导入"),
                              cs4 + QStringLiteral("项目(项目B)在目标账套中不存在,不带此项导入"),
                              QStringLiteral("导入委托代销初始化单(CS6)发生错误:分支机构分店在目标账套中找不到,整单不能导入!")},
                             4));
    // moneyid and exrate keep the table's defaults; only the bills of the second pass carry a project.
    EXPECT_EQ(TargetRows(kConsignmentHeaders),
              Rows({{"-1", "初始化~CI1", "1", "2025-05-01", "1", "40", "21", "21", "30", "50", "NULL", "0", "1",
                     "12.5", "12.5"},
                    {"-2", "初始化~CS1", "1", "2023-12-30", "1", "40", "21", "21", "30", "50", "60", "0", "1", "3.7",
                     "3.7"},
                    {"-3", "初始化~CS2", "1", "2023-12-31", "1", "40", "21", "21", "30", "50", "60", "0", "1", "3", "3"},
                    {"-4", "初始化~CS4", "1", "2023-11-01", "1", "NULL", "21", "21", "NULL", "NULL", "NULL", "0",
                     "1", "3", "3"}}));
    // 10 - 3 - 2 = 5 boxes of 12 = 60 pieces at 2.5 = 12.5, no aprice = 0; 3 × 1.234 -> 3.70.
    EXPECT_EQ(TargetRows(kConsignmentLines),
              Rows({{"-1", "1", "10", "70", "700", "81", "5", "60", "2.5", "0.21", "12.5", "12.5", "2.5", "0.21", "0"},
                    {"-2", "1", "10", "70", "700", "80", "3", "3", "1.234", "1.234", "3.7", "3.7", "1.234", "1.234",
                     "1.1"},
                    {"-3", "1", "10", "70", "700", "80", "3", "3", "1", "1", "3", "3", "1", "1", "1"},
                    {"-4", "1", "10", "71", "710", "82", "3", "3", "1", "1", "3", "3", "1", "1", "1"}}));
}

TEST_F(ConsignmentsTest, ChecksDuplicateThenClientThenStoreAcrossBothPasses) {
    Target(QStringLiteral("insert into s_deputesale (billid, billcode) values "
                          "(-7, 'X7'), (-1, '初始化~Z'), (-3, 'X3')"));
    OpeningConsignment(1, QStringLiteral("Z"), QStringLiteral("3"), QStringLiteral("2"));   // held already
    OpeningConsignment(2, QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("2"));   // client and store missing
    OpeningConsignment(3, QStringLiteral("B"), QStringLiteral("NULL"));                     // no client at all
    OpeningConsignment(4, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("2"));   // store missing
    OpeningConsignment(5, QStringLiteral("D"));
    Consignment(1, QStringLiteral("D"));   // same code as the opening consignment: repeated in the source
    Consignment(2, QStringLiteral("E"));
    Map();

    import::opening::ImportInitialConsignments(base);

    ExpectLog(log.lines, Log({QStringLiteral("导入委托代销单(初始化~Z)发生错误:单据已存在"),
                              QStringLiteral("导入委托代销单(初始化~A)发生错误:客户 丙单位在目标账套不存在 "),
                              QStringLiteral("导入委托代销单(初始化~B)发生错误:客户 在目标账套不存在 "),
                              QStringLiteral("导入委托代销单(初始化~C)发生错误:仓库 旧仓在目标账套不存在 "),
                              QStringLiteral("导入委托代销初始化单(D)发生错误:单据编号在源账套中重复使用,不能导入!")},
                             2));
    EXPECT_EQ(TargetRows(kConsignmentIdsAndCodes),
              Rows({{"-1", "初始化~Z"}, {"-3", "X3"}, {"-7", "X7"}, {"-8", "初始化~D"}, {"-9", "初始化~E"}}));
}

// A client id that names no source row would be written as no client at all: the bill is
// refused in either pass, as the period's bills refuse it.
TEST_F(ConsignmentsTest, RefusesABillWhoseClientIdNamesNoSourceRow) {
    OpeningConsignment(1, QStringLiteral("A"), QStringLiteral("99"));
    Consignment(1, QStringLiteral("B"));
    Consignment(2, QStringLiteral("C"));
    Source(QStringLiteral("update deputesale set clientid = 99 where deputesaleid = 1"));
    Map();

    import::opening::ImportInitialConsignments(base);

    ExpectLog(log.lines,
              Log({QStringLiteral("导入委托代销初始化单(A)发生错误:往来单位ID 99 在源账套中不存在,整单不能导入!"),
                   QStringLiteral("导入委托代销初始化单(B)发生错误:往来单位ID 99 在源账套中不存在,整单不能导入!")},
                  1));
    EXPECT_EQ(TargetRows(kConsignmentIdsAndCodes), Rows({{"-1", "初始化~C"}}));
}

// A source whose consignment-out lines keep no aprice: those lines carry 0, as a NULL aprice
// does, and the opening consignments' own aprice is read as before.
TEST_F(ConsignmentsTest, ConsignmentOutLinesOfASourceWithoutApriceCarryZero) {
    OpeningConsignment(1, QStringLiteral("A"));
    Source(QStringLiteral("update deputesaleinitdetail set aprice = 1.5"));
    Consignment(1, QStringLiteral("B"));
    Consignment(2, QStringLiteral("C"));
    Source(QStringLiteral("ALTER TABLE deputesaledetail DROP COLUMN aprice"));
    Map();

    import::opening::ImportInitialConsignments(base);

    ExpectLog(log.lines, Log({}, 3));
    EXPECT_EQ(TargetRows(QStringLiteral("select h.billcode, d.itemno, d.aprice from s_deputesale h join "
                                        "s_deputesaledetail d on d.billid = h.billid order by h.billid desc")),
              Rows({{"初始化~A", "1", "1.5"}, {"初始化~B", "1", "0"}, {"初始化~C", "1", "0"}}));
    EXPECT_TRUE(SessionsIdle());
}

}  // namespace
}  // namespace opentest
