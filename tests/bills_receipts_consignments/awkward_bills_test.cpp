// Consignments, their settlements and the receipt kinds over the awkward bills of
// bills/awkward_bills.h. A receipt's first line takes the discount off its amount, so a NULL
// amount there refuses the bill; an advance receipt has no lines.
#include "bills/awkward_bills.h"
#include "receipts_env.h"

namespace billtest {
namespace {

const AwkwardKind kKinds[] = {
    {"委托代销单", &import::bills::sales::ImportConsignments, "deputesale", "deputesaleid",
     "clientid, opid, shopid, storeid, totalamt", "1, 1, 1, 1, 1", "deputesaledetail",
     "goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt", "%1, 1, 1, 1, 0, 1, 0, 1", "unitprice", true, "s_deputesale", "s_deputesaledetail"},
    {"代销结算单", &import::bills::sales::ImportConsignmentSettlements, "deputesettlement", "deputesettlementid",
     "clientid, opid, shopid, storeid, totalamt, settlementtype", "1, 1, 1, 1, 1, 0", "deputesettlementdetail",
     "goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, taxamt, goodsamt",
     "%1, 1, 1, 1, 1, 1, 1, 0, 1", "nprice", true, "s_sale", "s_saledetail"},
};

// The receipts' account set holds a settlement of its own, which the settlements above must not meet.
const AwkwardKind kReceiptKinds[] = {
    {"收款单", &import::bills::payments::ImportReceivableReceipts, "charge", "chargeid",
     "ispc, clientid, shopid, opid, bankid, paytypeid, amount, discamount, factamount", "0, 1, 1, 1, 1, 1, 20, 0, 20",
     "chargedetail", "amount", "10", "amount", false, "a_charge", "a_chargedetail", nullptr, nullptr,
     "收款单(应收帐款)", "收款单(应收账款)", "charge_receivables"},
    {"收款单", &import::bills::payments::ImportAdvanceReceipts, "charge", "chargeid",
     "ispc, clientid, shopid, opid, bankid, paytypeid, amount", "1, 1, 1, 1, 1, 1, 20", nullptr, nullptr, nullptr,
     nullptr, false, "a_charge", nullptr, nullptr, nullptr, "收款单(预收帐款)", "收款单(预收款)", "charge_advances"},
    {"收款单", &import::bills::payments::ImportAdvanceOffsets, "charge", "chargeid", "ispc, clientid, shopid, opid, amount",
     "2, 1, 1, 1, 20", "chargedetail", "amount", "10", nullptr, false, "a_counteract", "a_counteractdetail", nullptr,
     nullptr, "收款单(预收转应收)", "收款单(预收冲应收)", "charge_offsets"},
};

using ConsignmentsAwkwardTest = AwkwardBillsTest<BillsTest>;
using ReceiptsAwkwardTest = AwkwardBillsTest<ReceiptsTest>;

AWKWARD_BILL_TESTS(ConsignmentsAwkwardTest, kKinds);
AWKWARD_BILL_TESTS(ReceiptsAwkwardTest, kReceiptKinds);

}  // namespace
}  // namespace billtest
