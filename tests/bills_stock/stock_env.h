#pragma once
// The warehouse bills' account sets: the purchase bill lists plus a second branch with its own
// store, so that a bill can move goods between branches.
#include "bills/bills_env.h"

namespace stocktest {

using billtest::Banner;
using billtest::Closing;
using billtest::ExpectLog;
using billtest::kFirstDay;
using billtest::kLastDay;
using billtest::Rows;

class StockBillsTest : public billtest::BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        HeaderAmountsDefault({QStringLiteral("allot"), QStringLiteral("drawitem"), QStringLiteral("inproduct"), QStringLiteral("backdraw")});
        Target(QStringLiteral(
            "insert into d_shop (shopid, name) values (2, '分店');"
            "insert into l_store (storeid, name, shopid) values (11, '旧仓', 2)"));
        Source(QStringLiteral(
            "insert into store (storeid, name) values (3, '废仓');"
            "insert into shop (shopid, code, name) values (3, 'S3', '门市')"));
    }
};

}  // namespace stocktest
