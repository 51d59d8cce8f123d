// Distributions, other incomes, expenses and bank transfers over the awkward bills of
// bills/awkward_bills.h. A distribution line without a quantity refuses its bill, as does an
// income/expense line without an amount or one whose type the source lacks. A bank transfer
// has no lines, and a branch of its own.
#include "bills/awkward_bills.h"
#include "cash_env.h"

namespace cashtest {
namespace {

using billtest::AwkwardKind;

const AwkwardKind kKinds[] = {
    {"配送单", &import::bills::cash::ImportDistributions, "deliver", "deliverid", "opid, shopid", "1, 1",
     "deliverdetail", "goodsid, unitid, quantity, unitqty", "%1, 1, 1, 1", "quantity", true, "d_distribute", "d_distributedetail"},
    {"其它收入单", &import::bills::cash::ImportOtherIncomes, "income", "incomeid", "opid, shopid, amount, settlementtype", "1, 1, 10, 0", "incomed",
     "ietypeid, amount", "2, 10", "amount", false, "b_income", "b_incomedetail", "ietypeid", "收支类别"},
    {"费用开支单", &import::bills::cash::ImportExpenses, "expense", "expenseid", "opid, shopid, amount, settlementtype", "1, 1, 10, 0", "expensed",
     "ietypeid, amount", "4, 10", "amount", false, "b_expense", "b_expensedetail", "ietypeid", "收支类别"},
    {"银行存取款单", &import::bills::cash::ImportBankTransfers, "movemoney", "moveid",
     "shopid, opid, outbankid, inbankid, amount", "1, 1, 1, 2, 1", nullptr, nullptr, nullptr, nullptr, false, "b_move",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "shopid", "分支机构"},
};

using CashAwkwardTest = billtest::AwkwardBillsTest<CashBillsTest>;

AWKWARD_BILL_TESTS(CashAwkwardTest, kKinds);

}  // namespace
}  // namespace cashtest
