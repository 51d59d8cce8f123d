// Purchase returns and valuation receipts over the awkward bills of bills/awkward_bills.h.
// A valuation receipt only copies its line values: a NULL price is carried as NULL, but a
// line without a quantity refuses its bill, as in every kind.
#include "bills/awkward_bills.h"

namespace billtest {
namespace {

const AwkwardKind kKinds[] = {
    {"采购退货单", &import::bills::purchase::ImportPurchaseReturns, "preturn", "preturnid",
     "clientid, opid, shopid, totalamt", "1, 1, 1, 1", "prdetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "p_purchase", "p_purchasedetail"},
    {"估价入库单", &import::bills::purchase::ImportValuationReceipts, "valuedrcvd", "billid",
     "clientid, opid, shopid, totalamt", "1, 1, 1, 1", "valuedrcvddetail", "goodsid, unitid, unitprice, quantity, unitqty, amount",
     "%1, 1, 1, 1, 1, 1", "quantity", true, "p_value", "p_valuedetail"},
};

using PurchaseReturnsValuationAwkwardTest = AwkwardBillsTest<BillsTest>;

AWKWARD_BILL_TESTS(PurchaseReturnsValuationAwkwardTest, kKinds);

}  // namespace
}  // namespace billtest
