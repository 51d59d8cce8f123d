// The prepayments written off against payables in the current period: pay (ispp 2)/paydetail
// into a_counteract/a_counteractdetail, each line tied to the bill it settles. The sales side
// writes its offsets into the same tables as kind 1; these are kind 2.
#include "import/bills/payments/common.h"

namespace shell {

void TMigrationBase::ImportPrepaymentOffsets(const QDate& firstDay, const QDate& lastDay) {
    using namespace payments;
    BillKind kind;
    SetTexts(kind, QStringLiteral("预付转应付"), QStringLiteral("预付冲应付"));
    kind.headerSql = HeaderOpening() + QStringLiteral(" ndep.departmentid as ndepartmentid,nb.accountid as naccountid  ") +
                     QStringLiteral("  from pay m ") +
                     PartnerJoins(QStringLiteral("   left join #employ ne  on e.name = ne.name "));
    SetPayFlow(kind, 2);
    kind.headerTable = QStringLiteral("a_counteract");
    kind.keyName = QStringLiteral("A_COUNTERACT");
    kind.tables = {QStringLiteral("a_counteractdetail")};
    kind.lineTable = QStringLiteral("a_counteractdetail");
    kind.headerChecks = HeaderChecks(false);
    kind.lineChecks = {SettledBillFound};
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        data::TADOQuery& h = *bill.header;
        auto copy = [&](const QString& target, const QString& source) { bills::Copy(h, target, bill.Bill(source)); };
        bills::FillPartnerHeader(bill, 2);
        bills::Copy(h, QStringLiteral("moneyid"), 0);
        bills::Copy(h, QStringLiteral("exrate"), 1);
        copy(QStringLiteral("amount"), QStringLiteral("amount"));
        copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
        CopyUserFields(h, [&](const QString& column) { return bill.Bill(column); });
        copy(QStringLiteral("remark"), QStringLiteral("memo"));
    };
    kind.fillLine = [](TMigrationBase&, BillRun& bill) {
        data::TADOQuery& l = bill.LineTable();
        bills::Copy(l, QStringLiteral("amount"), bill.Line(QStringLiteral("amount")));
        bills::Copy(l, QStringLiteral("lcamount"), bill.Line(QStringLiteral("amount")));
        CopyUserFields(l, [&](const QString& column) { return bill.Line(column); });
        // Only a settled bill's code is kept.
        if (FillSettledBill(bill))
            bills::Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
    };
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
