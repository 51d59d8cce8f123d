// Prepayments written off against payables in the current period: a_counteract of kind 2 and
// its lines, each tied to the bill it settles.
#include "payments_env.h"

namespace billtest {
namespace {

const QString kOffsetCodes = QStringLiteral("select billid, billcode, billkind from a_counteract order by billid");

QStringList OffsetLog(const QStringList& lines, int count) {
    return PaymentLog(QStringLiteral("预付转应付"), QStringLiteral("预付冲应付"), lines, count);
}

class PrepaymentOffsetsTest : public PaymentsTest {
protected:
    void Run() { import::bills::payments::ImportPrepaymentOffsets(base, kFirstDay, kLastDay); }
};

TEST_F(PrepaymentOffsetsTest, CarriesAnOffsetWithTheBillsItSettles) {
    Source(QStringLiteral(
        "insert into crecieved (crecievedid, code, totalamt) values (1, 'C-1', 40);"
        "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, exemanid, departmentid, bankid, "
        "  amount, memo, userdef15) values "
        "  (1, 'OFF-1', '2024-06-30', 2, 1, 1, 1, 1, 1, NULL, 100, '冲销', 'u15'),"
        // No salesman, a department and an account the target lacks; no lines.
        "  (2, 'OFF-2', '2024-06-01', 2, 1, 1, 1, NULL, 2, 2, 30, NULL, NULL),"
        "  (3, 'PAY', '2024-06-10', 0, 1, 1, 1, NULL, NULL, 1, 1, NULL, NULL),"
        "  (4, 'PRE', '2024-06-10', 1, 1, 1, 1, NULL, NULL, 1, 1, NULL, NULL);"
        "insert into paydetail (payid, itemno, amount, refertype, referbillid, userdef1) values "
        "  (1, 1, 60, 7, 1, 'd1'),"
        // A cash purchase is not followed: neither looked up nor named.
        "  (1, 2, 30, 26, 1, NULL),"
        "  (1, 3, 10, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, OffsetLog(billtest::WithoutPartners(QStringLiteral("付款单"), QStringLiteral("OFF-2"), false), 2));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, moneyid, exrate, amount, lcamount, userdef15, remark from a_counteract order by billid")),
              Rows({{"1", "2", "0", "OFF-1", "2024-06-30", "20", "20", "1", "50", "40", "30", "0", "1", "100", "100",
                     "u15", "冲销"},
                    {"2", "2", "0", "OFF-2", "2024-06-01", "20", "20", "1", "NULL", "40", "NULL", "0", "1", "30", "30",
                     "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, amount, lcamount, referbilltype, referbillid, "
                                        "referitemno, referbillcode, userdef1 from a_counteractdetail "
                                        "order by billid, itemno")),
              Rows({{"1", "1", "60", "60", "4", "500", "0", "R-1", "d1"},
                    {"1", "2", "30", "30", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"1", "3", "10", "10", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(PrepaymentOffsetsTest, RefusesAnOffsetWhoseSalesmanOrSettledBillTheTargetLacksOrWhoseCodeItHolds) {
    // An offset of the sales side holds the code already.
    Target(QStringLiteral("insert into a_counteract (billid, billcode, billkind) values (700, 'SALES-OFF', 1)"));
    Source(QStringLiteral(
        "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, exemanid, amount) values "
        "  (1, 'GONE', '2024-06-10', 2, 1, 1, 1, NULL, 10),"
        "  (2, 'NOVIEW', '2024-06-11', 2, 1, 1, 1, NULL, 10),"
        "  (3, 'NOEMP', '2024-06-12', 2, 1, 1, 1, 2, 10),"
        "  (4, 'SALES-OFF', '2024-06-13', 2, 1, 1, 1, NULL, 10),"
        "  (5, 'RET', '2024-06-14', 2, 1, 1, 1, NULL, 10);"
        "insert into paydetail (payid, itemno, amount, refertype, referbillid) values "
        "  (1, 1, 5, 7, 1), (1, 2, 5, 7, 2),"
        // An expense allocation the view does not offer: its empty code is looked up.
        "  (2, 1, 10, 43, 9),"
        "  (5, 1, 10, 8, 77)"));   // a return the view does not offer, in an offset that is fine otherwise
    Map();

    Run();

    ExpectLog(log.lines,
              OffsetLog({QStringLiteral("导入付款单GONE时出错: 引用的采购收货单R-GONE在目标账套中找不到!"),
                         QStringLiteral("导入付款单NOVIEW时出错: 引用的采购费用分摊单在目标账套中找不到!"),
                         QStringLiteral("导入付款单 NOEMP 时出错: 业务员赵六在目标账套不存在!"),
                         QStringLiteral("导入付款单SALES-OFF时出错: 单据在目标账套已存在!"),
                         QStringLiteral("导入付款单RET时出错: 引用的采购退货单在目标账套中找不到!")},
                        0));
    EXPECT_EQ(TargetRows(kOffsetCodes), Rows({{"700", "SALES-OFF", "1"}}));
    EXPECT_TRUE(TargetRows(QStringLiteral("select * from a_counteractdetail")).isEmpty());
    // The three offsets dropped at a line spent their keys.
    EXPECT_EQ(LastKey(QStringLiteral("A_COUNTERACT")), QStringLiteral("703"));
}

}  // namespace
}  // namespace billtest
