// The prepayments written off against payables in the current period: pay (ispp 2)/paydetail
// into a_counteract/a_counteractdetail, each line tied to the bill it settles. The sales side
// writes its offsets into the same tables as kind 1; these are kind 2.
#include "import/bills/payments/common.h"

namespace import::bills::payments {

void ImportPrepaymentOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("预付转应付"), QStringLiteral("预付冲应付"));
    SetPaySelect(kind, 2, false);
    kind.headerTable = QStringLiteral("a_counteract");
    kind.keyName = QStringLiteral("A_COUNTERACT");
    kind.tables = {QStringLiteral("a_counteractdetail")};
    kind.lineTable = QStringLiteral("a_counteractdetail");
    kind.headerChecks = HeaderChecks(false);
    kind.lineChecks = {SettledBillFound};
    kind.fillHeader = [](TMigration&, BillRun& bill) { FillOffsetHeader(bill, 2); };
    kind.fillLine = [](TMigration&, BillRun& bill) { FillOffsetLine(bill); };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
