// The sales kinds over the awkward bills of bills/awkward_bills.h.
#include "bills/awkward_bills.h"
#include "sales_env.h"

namespace salestest {
namespace {

using billtest::AwkwardKind;

// The entries are positional, so every row must keep the same order. Within a row the column lists
// and value lists pair up one by one, and %1 stands in the goodsid place of the line values.
// Orders have target tables of their own; invoices, returns and cash sales all end in s_sale and
// s_saledetail.
const AwkwardKind kKinds[] = {
    {"销售订单", &import::bills::sales::ImportSalesOrders, "sorder", "sorderid", "clientid, opid, shopid, amount",
     "3, 1, 1, 1", "sorderdetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "s_order",
     "s_orderdetail"},
    {"销售开单", &import::bills::sales::ImportSalesInvoices, "invoice", "invoiceid",
     "clientid, opid, shopid, totalamt", "3, 1, 1, 1", "saledetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "nprice", true, "s_sale", "s_saledetail"},
    {"销售退货单", &import::bills::sales::ImportSalesReturns, "sreturn", "returnid",
     "clientid, opid, shopid, totalamt", "3, 1, 1, 1", "returndetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "nprice", true, "s_sale", "s_saledetail"},
    {"现款销售单", &import::bills::sales::ImportCashSales, "csale", "csaleid", "clientid, opid, shopid, totalamt",
     "3, 1, 1, 1", "csaledetail", "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "s_sale",
     "s_saledetail"},
};

using SalesAwkwardTest = billtest::AwkwardBillsTest<SalesTest>;

// The shared awkward-bill tests run here on the sales account set, through the alias above; a
// sales kind joins them by a new row in kKinds.
AWKWARD_BILL_TESTS(SalesAwkwardTest, kKinds);

}  // namespace
}  // namespace salestest
