// The prepayments to suppliers of the current period: pay (ispp 1)/paydetail into
// a_pay/a_paydetail with one a_paychild settlement row. A prepayment settles no bill yet, so
// its lines keep only the code of the payable bill they name.
#include "import/bills/payments/common.h"

namespace import::bills::payments {

void ImportPrepayments(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    // The start banner has always written the kind with 帐.
    SetTexts(kind, QStringLiteral("预付帐款"), QStringLiteral("预付款"));
    SetPaySelect(kind, 1, true);
    kind.headerTable = QStringLiteral("a_pay");
    kind.keyName = QStringLiteral("A_PAY");
    kind.tables = {QStringLiteral("a_paydetail"), QStringLiteral("a_paychild")};
    kind.lineTable = QStringLiteral("a_paydetail");
    kind.headerChecks = HeaderChecks(true);
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillPayHeader(bill, 1);
        // All of a prepayment is still to be offset against later payables.
        bills::Copy(*bill.header, QStringLiteral("forwardamt"), bill.Bill(QStringLiteral("amount")));
        FillPayHeaderTail(bill);
    };
    kind.beforeLines = [](TMigration&, BillRun& bill) { AddSettlement(bill); };
    kind.fillLine = [](TMigration&, BillRun& bill) { FillPayLine(bill); };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
