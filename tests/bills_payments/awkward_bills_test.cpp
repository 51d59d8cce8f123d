// Payments, prepayments, their offsets and purchase expense allocations over the awkward
// bills of bills/awkward_bills.h. A payment's first line takes the discount off its amount,
// so a NULL amount there refuses the bill; an offset copies its amounts as they are.
#include "bills/awkward_bills.h"
#include "payments_env.h"

namespace billtest {
namespace {

const AwkwardKind kKinds[] = {
    {"付款单", &import::bills::payments::ImportPayablePayments, "pay", "payid",
     "ispp, clientid, shopid, opid, bankid, paytypeid, amount, discamount, factamount", "0, 1, 1, 1, 1, 1, 20, 0, 20",
     "paydetail", "amount", "10", "amount", false, "a_pay", "a_paydetail", nullptr, nullptr, "付款单(应付帐款)",
     "付款单(应付账款)", "pay_payables"},
    {"付款单", &import::bills::payments::ImportPrepayments, "pay", "payid",
     "ispp, clientid, shopid, opid, bankid, paytypeid, amount, discamount, factamount", "1, 1, 1, 1, 1, 1, 20, 0, 20",
     "paydetail", "amount", "10", "amount", false, "a_pay", "a_paydetail", nullptr, nullptr, "付款单(预付帐款)",
     "付款单(预付款)", "pay_prepayments"},
    {"付款单", &import::bills::payments::ImportPrepaymentOffsets, "pay", "payid", "ispp, clientid, shopid, opid, amount",
     "2, 1, 1, 1, 20", "paydetail", "amount", "10", nullptr, false, "a_counteract", "a_counteractdetail", nullptr,
     nullptr, "付款单(预付转应付)", "付款单(预付冲应付)", "pay_offsets"},
    {"采购费用分摊单", &import::bills::payments::ImportPurchaseExpenseAllocations, "purchaseapp", "purchaseappid",
     "clientid, shopid, opid, totalamt, paidamt, appamt, taxamt", "1, 1, 1, 1, 1, 1, 0", "purchaseappdetail",
     "goodsid, unitid, quantity, unitqty, goodsamt, appamt", "%1, 1, 1, 1, 1, 1", "quantity", true, "p_ppurchaseapp",
     "p_ppurchaseappdetail"},
};

using PaymentsAwkwardTest = AwkwardBillsTest<PaymentsTest>;

AWKWARD_BILL_TESTS(PaymentsAwkwardTest, kKinds);

}  // namespace
}  // namespace billtest
