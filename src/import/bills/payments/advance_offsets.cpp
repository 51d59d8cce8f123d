// The advance offsets of the current period: charge (ispc 2)/chargedetail into
// a_counteract (kind 1)/a_counteractdetail, each line tied to the bill the advance is set
// against.
#include "import/bills/payments/receipts_common.h"

namespace import::bills::payments {

void ImportAdvanceOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetReceiptTexts(kind, QStringLiteral("预收转应收"), QStringLiteral("预收冲应收"));
    kind.headerSql.columns = ReceiptOpening() + QStringLiteral(R"(
          ndep.departmentid as ndepartmentid,nb.accountid as naccountid
        )");
    kind.headerSql.from = QStringLiteral("charge m") + ReceiptPartnerJoins() + bills::common::AccountJoins();
    SetChargeFlow(kind, 2);
    kind.lineSql = ReceiptLineSql();
    kind.headerTable = QStringLiteral("a_counteract");
    kind.keyName = QStringLiteral("A_COUNTERACT");
    kind.tables = {QStringLiteral("a_counteractdetail")};
    kind.lineTable = QStringLiteral("a_counteractdetail");
    // No money changes hands: the bill's account is not needed.
    kind.headerChecks = ReceiptChecks(false);
    kind.lineChecks = {bills::payments::SettledBillFound};
    kind.fillHeader = [](TMigration&, BillRun& bill) { bills::payments::FillOffsetHeader(bill, 1); };
    kind.fillLine = [](TMigration&, BillRun& bill) { bills::payments::FillOffsetLine(bill); };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
