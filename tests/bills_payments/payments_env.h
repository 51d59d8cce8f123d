#pragma once
// The purchase bill account sets with what payments and expense allocations need besides:
// pay methods on both sides, bank accounts with their bank and number, and a purchase
// receipt that both sides hold, for lines to settle or allocate to.
#include "bills/bills_env.h"

namespace billtest {

class PaymentsTest : public BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        Target(QStringLiteral(
            "insert into l_paymethod (paymethodid, name, accountid) values (95, '转账', 90);"
            "insert into p_purchase (billid, billcode) values (500, 'R-1');"
            "insert into p_purchasedetail (billid, itemno, goodsid) values (500, 1, 70), (500, 2, 71)"));
        Source(QStringLiteral(
            "update bank set bankname = '工行', bankcode = '6222' where bankid = 1;"
            "insert into paytype (paytypeid, name) values (1, '转账'), (2, '支票');"
            "insert into recieved (recievedid, code, billdate, storeid, totalamt) values "
            "  (1, 'R-1', '2024-05-20', 1, 100), (2, 'R-GONE', '2024-05-21', 1, 50)"));
    }
    // A payable bill of a kind the purchase tables do not hold (a sale, an expense), as the
    // view of payable bills offers it.
    void OfferPayableBill(int billTypeId, int billId, const QString& code) {
        Source(QStringLiteral(
                   "alter view v_payselectbill rename to v_payselectbill_%2_%1;"
                   "create view v_payselectbill as select * from v_payselectbill_%2_%1 union all "
                   "select %1, %2, '%3', null::timestamp, null::timestamp, 0::numeric, 0::numeric, 0::numeric")
                   .arg(billTypeId)
                   .arg(billId)
                   .arg(code));
    }
};

// The log of one kind's run: its start banner, the lines, the closing lines.
inline QStringList PaymentLog(const QString& startWord, const QString& endWord, const QStringList& lines, int count) {
    return QStringList{Banner(QStringLiteral("导入付款单(") + startWord + QStringLiteral(")开始"))} + lines +
           QStringList{QStringLiteral("成功导入%1张付款单(").arg(count) + endWord + QStringLiteral(")数据!"),
                       Banner(QStringLiteral("导入付款单(") + endWord + QStringLiteral(")结束")), QString()};
}

}  // namespace billtest
