#pragma once
// The bill tests' account sets with a customer on both sides.
#include "bills/bills_env.h"

namespace salestest {

using billtest::Banner;
using billtest::Closing;
using billtest::ExpectLog;
using billtest::kFirstDay;
using billtest::kLastDay;
using billtest::Rows;

// The kinds written into s_sale: their bills' codes and their s_salechild payment rows.
inline const QString kSaleCodes = QStringLiteral("select billid, billcode from s_sale order by billid");
inline const QString kSaleChildren =
    QStringLiteral("select billid, itemno, paydate, amount, lcamount from s_salechild order by billid");

class SalesTest : public billtest::BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        HeaderAmountsDefault({QStringLiteral("sorder"), QStringLiteral("sreturn"), QStringLiteral("invoice"), QStringLiteral("csale")});
        // Source client 3 is the target's trader 21.
        Target(QStringLiteral("insert into l_trader (traderid, name, shopid) values (21, '乙客户', 1)"));
        Source(QStringLiteral("insert into client (clientid, code, shortname) values (3, 'C3', '乙客户')"));
    }
};

}  // namespace salestest
