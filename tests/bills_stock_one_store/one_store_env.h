#pragma once
// The bill tests' account sets, with the names the stock bills' line stores and costing need.
#include "bills/bills_env.h"

namespace onestoretest {

using billtest::Banner;
using billtest::Closing;
using billtest::ExpectLog;
using billtest::kFirstDay;
using billtest::kLastDay;
using billtest::Rows;

class StockBillsTest : public billtest::BillsTest {
protected:
    // Marks the target goods 垫片 as costed one by one.
    void CostIndividually() { Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 71")); }
};

}  // namespace onestoretest
