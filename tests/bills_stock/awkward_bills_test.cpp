// The warehouse kinds over the awkward bills of bills/awkward_bills.h. Their lines copy the
// source's values without computing with them: a NULL price is carried as NULL, but a line
// without a quantity refuses its bill, as in every kind.
#include "bills/awkward_bills.h"
#include "stock_env.h"

namespace stocktest {
namespace {

using billtest::AwkwardKind;

const AwkwardKind kKinds[] = {
    {"调拨单", &import::bills::stock::ImportTransfers, "allot", "allotid", "shopid, opid, insid, outsid",
     "1, 1, 1, 1", "dallot", "goodsid, unitid, quantity, aprice, unitqty, amount", "%1, 1, 1, 1, 1, 1", "quantity", true, "i_allot",
     "i_allotdetail"},
    {"领料单", &import::bills::stock::ImportRequisitions, "drawitem", "drawitemid", "shopid, opid, outsid",
     "1, 1, 1", "drawdetail", "goodsid, unitid, quantity, aprice, unitqty, amount", "%1, 1, 1, 1, 1, 1", "quantity", true, "i_draw",
     "i_drawdetail"},
    {"退料单", &import::bills::stock::ImportMaterialReturns, "backdraw", "backdrawid", "shopid, opid, insid",
     "1, 1, 1", "backdetail", "goodsid, unitid, quantity, aprice, unitqty, amount", "%1, 1, 1, 1, 1, 1", "quantity", true, "i_draw",
     "i_drawdetail"},
    {"产品进仓单", &import::bills::stock::ImportProductReceipts, "inproduct", "inproductid", "shopid, opid, insid",
     "1, 1, 1", "indetail", "goodsid, unitid, quantity, aprice, unitqty, amount", "%1, 1, 1, 1, 1, 1", "quantity", true, "i_otherin",
     "i_otherindetail"},
};

using StockAwkwardTest = billtest::AwkwardBillsTest<StockBillsTest>;

AWKWARD_BILL_TESTS(StockAwkwardTest, kKinds);

}  // namespace
}  // namespace stocktest
