// The other incomes of the current period: income/incomed into b_income, b_incomedetail and
// the open amount in b_incomechild.
#include "import/bills/cash/income_expense.h"

namespace import::bills::cash {

void ImportOtherIncomes(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind = bills::cash::IncomeExpenseKind({
        .word = QStringLiteral("其它收入单"),
        .sourceTable = QStringLiteral("income"),
        .nameColumns = QStringLiteral(" s.name as shopname, pt.name as paytype_name, b.name as account_name,"),
        .traderColumn = QStringLiteral("clientid"),
        .traderLabel = QStringLiteral("客户"),
        .targetTable = QStringLiteral("b_income"),
    });
    kind.sourceBillType = 18;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::cash
