#pragma once
// What the distributions, other incomes, expenses and bank deposits and withdrawals share on
// top of the bill loop: their texts, period clause, partner joins and checks, and the user
// fields every bill with lines carries.
#include <QString>

#include "import/bills/engine.h"

namespace shell::cashbills {

using BillKind = TMigrationBase::BillKind;
using BillRun = TMigrationBase::BillRun;

// The texts of a kind named by its log word; a code the target holds is "单据在目标账套已存在!".
void SetTexts(BillKind& kind, const QString& word);

// The period on m.billdate, ordered " order by m." + sourceKeyColumn + " ".
void SetPeriod(BillKind& kind, const QString& sourceKeyColumn);

// " 时出错: " + what + name + "在目标账套不存在!" after the check prefix.
BillHeaderCheck Missing(const QString& idColumn, const QString& nameColumn, const QString& what,
                        bool onlyWhenNamed = false);
// "时出错: " + what + name + " 在目标账套中找不到!" after the line prefix (the accounts).
BillHeaderCheck NotFound(const QString& idColumn, const QString& nameColumn, const QString& what,
                         bool onlyWhenNamed = false);

// The salesman pair of joins on the bill's own employee column, e.g. "m.exemanid=e.empid".
QString EmployJoins(const QString& condition);
// The branch and operator pairs.
QString ShopOperatorJoins();
// The department and project pairs.
QString DepartmentProjectJoins();

// userdef1 .. userdef15 from the source row into the row the target dataset is editing.
void CopyUserFields(data::TADOQuery& target, const data::TADOQuery& source);
// The fields every header starts with after billid: state 0, kind 1, the code and date.
void FillBillIdentity(BillRun& bill);

}  // namespace shell::cashbills
