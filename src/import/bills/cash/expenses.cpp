// The expenses of the current period: expense/expensed into b_expense, b_expensedetail and
// the part still unpaid in b_expensechild.
#include "import/bills/cash/income_expense.h"

namespace import::bills::cash {

void ImportExpenses(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind = bills::cash::IncomeExpenseKind({
        .word = QStringLiteral("费用开支单"),
        .sourceTable = QStringLiteral("expense"),
        .nameColumns = QStringLiteral(" s.name as shopname, pt.name as paytype_name,b.name as account_name, "),
        .traderColumn = QStringLiteral("traderid"),
        .traderLabel = QStringLiteral("往来单位"),
        .targetTable = QStringLiteral("b_expense"),
    });
    kind.sourceBillType = 17;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::cash
