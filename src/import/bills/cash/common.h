#pragma once
// What the distributions, other incomes, expenses and bank deposits and withdrawals share on
// top of the bill loop: their texts, period clause, partner checks and the fields every header
// starts with.
#include <QString>

#include "import/bills/common/builders.h"
#include "import/bills/kinds.h"

namespace import::bills::cash {

// The texts of a kind named by its log word; a code the target holds is "单据在目标账套已存在!".
void SetTexts(BillKind& kind, const QString& word);

// " 时出错: " + what + name + "在目标账套不存在!" after the check prefix.
BillHeaderCheck Missing(const QString& idColumn, const QString& nameColumn, const QString& what,
                        bool onlyWhenNamed = false);
// "时出错: " + what + name + " 在目标账套中找不到!" after the line prefix (the accounts).
BillHeaderCheck NotFound(const QString& idColumn, const QString& nameColumn, const QString& what,
                         bool onlyWhenNamed = false);

// The fields every header starts with after billid: state 0, kind 1, the code and date.
void FillBillIdentity(BillRun& bill);

}  // namespace import::bills::cash
