// Consignments and their settlements over the awkward bills of bills/awkward_bills.h.
#include "bills/awkward_bills.h"

namespace billtest {
namespace {

const AwkwardKind kKinds[] = {
    {"委托代销单", &shell::TMigrationBase::ImportConsignments, "deputesale", "deputesaleid",
     "clientid, opid, shopid, storeid, totalamt", "1, 1, 1, 1, 1", "deputesaledetail",
     "goodsid, unitid, unitprice, nprice", "%1, 1, 1, 1", "unitprice", true, "s_deputesale", "s_deputesaledetail"},
};

using Sales2AwkwardTest = AwkwardBillsTest<BillsTest>;

AWKWARD_BILL_TESTS(Sales2AwkwardTest, kKinds);

}  // namespace
}  // namespace billtest
