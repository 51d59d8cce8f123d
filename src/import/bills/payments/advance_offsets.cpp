// The advance offsets of the current period: charge (ispc 2)/chargedetail into
// a_counteract (kind 1)/a_counteractdetail, each line tied to the bill the advance is set
// against.
#include "import/bills/payments/receipts_common.h"

namespace shell {

void TMigrationBase::ImportAdvanceOffsets(const QDate& firstDay, const QDate& lastDay) {
    using namespace receipts;
    BillKind kind;
    SetReceiptTexts(kind, QStringLiteral("预收转应收"), QStringLiteral("预收冲应收"));
    kind.headerSql = ReceiptOpening() +
                     QStringLiteral("  ndep.departmentid as ndepartmentid,nb.accountid as naccountid  ") +
                     QStringLiteral("  from charge m ") +
                     ReceiptPartnerJoins(QStringLiteral("   left join client c on m.clientid=c.clientid ")) +
                     QStringLiteral("   left join bank b on m.bankid = b.bankid ") +
                     QStringLiteral("   left join #account nb  on b.name = nb.name ");
    kind.headerTail = QStringLiteral(" and m.ispc = 2 ") + QStringLiteral(" order by m.chargeid ");
    kind.sourceKeyColumn = QStringLiteral("chargeid");
    kind.lineSql = ReceiptLineSql();
    kind.headerTable = QStringLiteral("a_counteract");
    kind.keyName = QStringLiteral("A_COUNTERACT");
    kind.tables = {QStringLiteral("a_counteractdetail")};
    kind.lineTable = QStringLiteral("a_counteractdetail");
    // No money changes hands: the bill's account is not needed.
    kind.headerChecks = ReceiptChecks(false);
    kind.lineChecks = {payments::SettledBillFound};
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        data::TADOQuery& h = *bill.header;
        auto copy = [&](const QString& target, const QString& source) { bills::Copy(h, target, bill.Bill(source)); };
        salesbills::FillPartners(bill, 1);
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
        CopyReference(bill);
    };
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
