#include "import/bills/cash/common.h"

#include "import/bills/purchase/common.h"

namespace shell::cashbills {

void SetTexts(BillKind& kind, const QString& word) {
    purchasebills::SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
}

void SetPeriod(BillKind& kind, const QString& sourceKeyColumn) {
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
}

BillHeaderCheck Missing(const QString& idColumn, const QString& nameColumn, const QString& what,
                        bool onlyWhenNamed) {
    return {idColumn, nameColumn, QStringLiteral(" 时出错: ") + what, onlyWhenNamed};
}

BillHeaderCheck NotFound(const QString& idColumn, const QString& nameColumn, const QString& what,
                         bool onlyWhenNamed) {
    return {idColumn, nameColumn, QStringLiteral("时出错: ") + what, onlyWhenNamed,
            QStringLiteral(" 在目标账套中找不到!"), true};
}

QString EmployJoins(const QString& condition) {
    return QStringLiteral("   left join employ e on ") + condition + QStringLiteral(" ") +
           QStringLiteral("   left join #employ ne  on e.name = ne.name ");
}

QString ShopOperatorJoins() {
    return QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") +
           QStringLiteral("   left join operator op on m.opid = op.opid ") +
           QStringLiteral("   left join #operator nop on op.opname = nop.opname ");
}

QString DepartmentProjectJoins() {
    return QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
           QStringLiteral("   left join j_project pj on m.projectid = pj.projectid") +
           QStringLiteral("   left join #project npj on pj.name = npj.name ");
}

void CopyUserFields(data::TADOQuery& target, const data::TADOQuery& source) {
    for (int i = 1; i <= 15; ++i) {
        const QString column = QStringLiteral("userdef") + QString::number(i);
        bills::Copy(target, column, source.FieldByName(column)->Value());
    }
}

void FillBillIdentity(BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    bills::Copy(h, QStringLiteral("billstate"), 0);
    bills::Copy(h, QStringLiteral("billkind"), 1);
    bills::Copy(h, QStringLiteral("billcode"), bill.Bill(QStringLiteral("code")));
    bills::Copy(h, QStringLiteral("billdate"), bill.Bill(QStringLiteral("billdate")));
}

}  // namespace shell::cashbills
