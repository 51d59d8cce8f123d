#pragma once
// The other incomes and the expenses are one kind of bill over two sets of tables: a header
// with partners and an optional immediate settlement, lines of income/expense types matched
// by their full names, and one row of the amount still open.
#include <QString>

#include "import/bills/cash/common.h"

namespace import::bills::cash {

struct IncomeExpenseNames {
    QString word;           // the log word, e.g. "其它收入单"
    QString sourceTable;    // "income"; its lines in sourceTable + "d", its id sourceTable + "id"
    QString nameColumns;    // the select list's piece with the branch, payment and account names
    QString traderColumn;   // the bill's column the source client joins on
    QString traderLabel;    // what the trader check calls the partner, e.g. "客户"
    QString targetTable;    // "b_income"; lines + "detail", open amount + "child", key in capitals
};

// The whole description of such a kind.
BillKind IncomeExpenseKind(const IncomeExpenseNames& names);

}  // namespace import::bills::cash
