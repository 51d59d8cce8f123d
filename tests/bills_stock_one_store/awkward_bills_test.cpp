// Assemblies, stocktakes and stock requests over the awkward bills of bills/awkward_bills.h;
// an assembly's issued lines stand for both of its line sets, which share the line query, and
// name a store of their own.
#include "bills/awkward_bills.h"
#include "one_store_env.h"

namespace onestoretest {
namespace {

using billtest::AwkwardKind;

const AwkwardKind kKinds[] = {
    {"组装拆卸单", &import::bills::stock::ImportAssemblies, "combin", "combinid", "opid, shopid", "1, 1",
     "combin_o", "storeid, goodsid, unitid, quantity, unitqty, amount", "1, %1, 1, 1, 1, 1", "quantity", true, "i_erpcombin",
     "i_combindetail", nullptr, nullptr, nullptr, nullptr, nullptr, "storeid", "仓库", true},
    {"盘点单", &import::bills::stock::ImportStocktakes, "balitem", "balitemid", "opid, shopid, balsid, totalamt", "1, 1, 1, 1",
     "baldetail", "goodsid, unitid, quantity, unitqty, amount", "%1, 1, 1, 1, 1", "quantity", true, "i_balitem", "i_balitemdetail"},
    {"请配单", &import::bills::stock::ImportStockRequests, "askdeliver", "askid", "opid, shopid, storeid", "1, 1, 1",
     "askdeliverdetail", "goodsid, unitid, quantity, unitqty", "%1, 1, 1, 1", "quantity", true, "d_request", "d_requestdetail"},
};

using OneStoreAwkwardTest = billtest::AwkwardBillsTest<StockBillsTest>;

AWKWARD_BILL_TESTS(OneStoreAwkwardTest, kKinds);

}  // namespace
}  // namespace onestoretest
