// The purchase kinds over the awkward bills of bills/awkward_bills.h.
#include "bills/awkward_bills.h"

namespace billtest {
namespace {

// The rows stop at the target line table, so the remaining members keep their defaults and the
// cases are named by header table: porder, recieved and crecieved. Naming unitqty adds the
// NOUNITQTY bill, and amount, taxamt and goodsamt add one refused bill each, with ids 11 to 13.
const AwkwardKind kKinds[] = {
    {"采购订单", &import::bills::purchase::ImportPurchaseOrders, "porder", "orderid", "clientid, opid, shopid, amount", "1, 1, 1, 1",
     "orderdetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt", "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "p_order",
     "p_orderdetail"},
    {"采购收货单", &import::bills::purchase::ImportPurchaseReceipts, "recieved", "recievedid",
     "clientid, opid, shopid, storeid, totalamt", "1, 1, 1, 1, 1", "rcvddetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "nprice", true, "p_purchase", "p_purchasedetail"},
    {"现款采购单", &import::bills::purchase::ImportCashPurchases, "crecieved", "crecievedid",
     "clientid, opid, shopid, storeid, totalamt", "1, 1, 1, 1, 1", "crcvddetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "p_purchase", "p_purchasedetail"},
};

using PurchaseAwkwardTest = AwkwardBillsTest<BillsTest>;

// Two checks over three kinds give six tests, each on BillsTest's seeded data.
AWKWARD_BILL_TESTS(PurchaseAwkwardTest, kKinds);

}  // namespace
}  // namespace billtest
