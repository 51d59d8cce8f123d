// Advance offsets of the current period: a_counteract of kind 1 with one line per bill the
// advance is set against, tied to it in the target.
#include "receipts_env.h"

namespace billtest {
namespace {

// The closing summary says 预收冲应收 while the opening banner below says 预收转应收. The importer logs both
// wordings, so the two strings are spelled out separately and can't be built from one another.
const QString kOffsetWord = QStringLiteral("收款单(预收冲应收)");
QString OffsetStart() { return Banner(QStringLiteral("导入收款单(预收转应收)开始")); }

class AdvanceOffsetsTest : public ReceiptsTest {
protected:
    void Run() { import::bills::payments::ImportAdvanceOffsets(base, kFirstDay, kLastDay); }
};

// The importer picks its bills from charge by ispc = 2. Row 7 has ispc 1 and appears neither in
// the log nor in the target. O-2 names department 2, which has no counterpart: the bill is still
// carried, with departmentid NULL and a log entry, unlike the partners in the next test, which
// refuse it.
TEST_F(AdvanceOffsetsTest, CarriesAnOffsetWithTheBillsItSettles) {
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, exemanid, clientid, shopid, opid, departmentid, bankid, "
        "  memo, ispc, amount, userdef1, userdef15) values "
        // The account is not needed: an unmapped one does not refuse the offset.
        "  (5, 'O-1', '2024-06-10', 1, 1, 1, 1, 1, 2, '备注', 2, 1000, 'u1', 'u15'),"
        "  (6, 'O-2', '2024-06-11', NULL, 1, 1, 1, 2, NULL, NULL, 2, 5, NULL, NULL),"
        "  (7, 'ADV', '2024-06-11', NULL, 1, 1, 1, NULL, 1, NULL, 1, 5, NULL, NULL);"
        "insert into chargedetail (chargeid, itemno, refertype, referbillid, amount, userdef1, userdef15) values "
        "  (5, 1, 2, 3, 600, 'l1', 'l15'), (5, 2, 28, 9, 400, NULL, NULL), (5, 3, 1, 3, 0, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{OffsetStart()} + billtest::WithoutPartners(QStringLiteral("收款单"), QStringLiteral("O-2"), false) +
                             Closing(kOffsetWord, 2));
    // Target keys are drawn afresh in source order, so chargeid 5 and 6 become billid 1 and 2. One
    // client fills both traderid and ctraderid, and with exrate 1 the lcamount equals the amount.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, moneyid, exrate, amount, lcamount, userdef1, userdef15, remark from a_counteract "
                  "order by billid")),
              Rows({{"1", "1", "0", "O-1", "2024-06-10", "20", "20", "1", "50", "40", "30", "0", "1", "1000", "1000",
                     "u1", "u15", "备注"},
                    {"2", "1", "0", "O-2", "2024-06-11", "20", "20", "1", "NULL", "40", "NULL", "0", "1", "5", "5",
                     "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, amount, lcamount, userdef1, userdef15, referbilltype, referbillid, "
                  "referitemno, referbillcode from a_counteractdetail order by billid, itemno")),
              Rows({{"1", "1", "600", "600", "l1", "l15", "14", "700", "0", "INV-1"},
                    {"1", "2", "400", "400", "NULL", "NULL", "14", "701", "0", "ST-9"},
                    {"1", "3", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

// Each refused bill has one reason of its own: X1 an unmapped shop, X2 an unmapped salesman,
// MISSING a reference to a bill the target lacks, HELD a code already taken. FINE shows that the
// run goes on after them.
TEST_F(AdvanceOffsetsTest, RefusesUnmappedPartnersAndOffsetsOfBillsTheTargetLacks) {
    Target(QStringLiteral("insert into a_counteract (billid, billcode) values (300, 'HELD')"));
    Source(QStringLiteral(
        "insert into charge (chargeid, code, billdate, clientid, shopid, opid, exemanid, ispc, amount) values "
        "  (1, 'X1', '2024-06-10', 1, 2, 1, NULL, 2, 1), (2, 'X2', '2024-06-10', 1, 1, 1, 2, 2, 1),"
        "  (3, 'MISSING', '2024-06-10', 1, 1, 1, NULL, 2, 1), (4, 'HELD', '2024-06-10', 1, 1, 1, NULL, 2, 1),"
        "  (5, 'FINE', '2024-06-10', 1, 1, 1, NULL, 2, 1);"
        "insert into chargedetail (chargeid, itemno, refertype, referbillid, amount) values "
        "  (3, 1, 2, 3, 1), (3, 2, 2, 4, 1), (5, 1, 28, 9, 1)"));
    Map();

    Run();

    ExpectLog(log.lines,
              QStringList{OffsetStart(), QStringLiteral("导入收款单 X1 时出错: 分支机构分店在目标账套不存在!"),
                          QStringLiteral("导入收款单 X2 时出错: 业务员赵六在目标账套不存在!"),
                          QStringLiteral("导入收款单MISSING时出错: 引用的销售开单INV-GONE在目标账套中找不到!"),
                          QStringLiteral("导入收款单HELD时出错: 单据在目标账套已存在!")} +
                  Closing(kOffsetWord, 1));
    // FINE gets 302, not 301: MISSING had drawn its key before its line was refused, and that key
    // is not given back. X1, X2 and HELD are turned away before a key is drawn.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from a_counteract order by billid")),
              Rows({{"300", "HELD"}, {"302", "FINE"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, referbillid from a_counteractdetail")),
              Rows({{"302", "1", "701"}}));
}

}  // namespace
}  // namespace billtest
