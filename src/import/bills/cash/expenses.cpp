// The expenses of the current period: expense/expensed into b_expense, b_expensedetail and
// the part still unpaid in b_expensechild.
#include "import/bills/cash/income_expense.h"

namespace import {

void ImportExpenses(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind = cashbills::IncomeExpenseKind({
                    QStringLiteral("费用开支单"),
                    QStringLiteral("expense"),
                    QStringLiteral(" s.name as shopname, pt.name as paytype_name,b.name as account_name, "),
                    QStringLiteral("traderid"),
                    QStringLiteral("往来单位"),
                    QStringLiteral("b_expense"),
                });
    kind.sourceBillType = 17;
    m.RunBillKind(kind, firstDay, lastDay);
}

}  // namespace import
