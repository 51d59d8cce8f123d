// Distributions, other incomes and expenses over the awkward bills of bills/awkward_bills.h;
// their lines copy the source's values, so a NULL quantity or amount is carried as NULL. An
// income/expense line whose type the source lacks refuses its bill.
#include "bills/awkward_bills.h"
#include "cash_env.h"

namespace cashtest {
namespace {

using billtest::AwkwardKind;

const AwkwardKind kKinds[] = {
    {"配送单", &shell::TMigrationBase::ImportDistributions, "deliver", "deliverid", "opid, shopid", "1, 1",
     "deliverdetail", "goodsid, unitid, quantity", "%1, 1, 1", nullptr, true, "d_distribute", "d_distributedetail"},
    {"其它收入单", &shell::TMigrationBase::ImportOtherIncomes, "income", "incomeid", "opid, shopid", "1, 1", "incomed",
     "ietypeid, amount", "2, 10", nullptr, false, "b_income", "b_incomedetail", "ietypeid", "收支类别"},
    {"费用开支单", &shell::TMigrationBase::ImportExpenses, "expense", "expenseid", "opid, shopid", "1, 1", "expensed",
     "ietypeid, amount", "4, 10", nullptr, false, "b_expense", "b_expensedetail", "ietypeid", "收支类别"},
};

using CashAwkwardTest = billtest::AwkwardBillsTest<CashBillsTest>;

AWKWARD_BILL_TESTS(CashAwkwardTest, kKinds);

}  // namespace
}  // namespace cashtest
