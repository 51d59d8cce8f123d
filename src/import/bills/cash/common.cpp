/*
 * Small builders over the bill loop's common pieces: the check helpers are used while a kind is
 * described, the identity fill while a header row is written.
 */
#include "import/bills/cash/common.h"

namespace import::bills::cash {

void SetTexts(BillKind& kind, const QString& word) {
    bills::common::SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
}

BillHeaderCheck Missing(const QString& idColumn, const QString& nameColumn, const QString& what,
                        bool onlyWhenNamed) {
    // The list ends here, so the remaining members keep their defaults; NotFound sets them to its
    // own ending and true.
    return {idColumn, nameColumn, QStringLiteral(" 时出错: ") + what, onlyWhenNamed};
}

BillHeaderCheck NotFound(const QString& idColumn, const QString& nameColumn, const QString& what,
                         bool onlyWhenNamed) {
    return {idColumn, nameColumn, QStringLiteral("时出错: ") + what, onlyWhenNamed,
            QStringLiteral(" 在目标账套中找不到!"), true};
}

void FillBillIdentity(BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    bills::Copy(h, QStringLiteral("billstate"), 0);
    bills::Copy(h, QStringLiteral("billkind"), 1);
    bills::Copy(h, QStringLiteral("billcode"), bill.Bill(QStringLiteral("code")));
    bills::Copy(h, QStringLiteral("billdate"), bill.Bill(QStringLiteral("billdate")));
}

}  // namespace import::bills::cash
