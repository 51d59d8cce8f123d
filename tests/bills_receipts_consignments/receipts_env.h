#pragma once
// The receipt kinds' account set: a payment method, two bills in the target that receipts
// settle, and their source counterparts.
#include "bills/bills_env.h"

namespace billtest {

class ReceiptsTest : public BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        HeaderAmountsDefault({QStringLiteral("charge"), QStringLiteral("deputesettlement"), QStringLiteral("deputesale")});
        Target(QStringLiteral(
            "insert into l_paymethod (paymethodid, name, accountid) values (95, '转账', 90);"
            "insert into s_sale (billid, billcode) values (700, 'INV-1'), (701, 'ST-9')"));
        Source(QStringLiteral(
            "update bank set bankname = '工行', bankcode = '6222' where bankid = 1;"
            "insert into paytype (paytypeid, name) values (1, '转账'), (2, '支票');"
            "insert into invoice (invoiceid, code) values (3, 'INV-1'), (4, 'INV-GONE');"
            "insert into deputesettlement (deputesettlementid, code) values (9, 'ST-9')"));
    }
};

}  // namespace billtest
