// The payments against payables of the current period: pay (ispp 0)/paydetail into
// a_pay/a_paydetail with one a_paychild settlement row, each line tied to the bill it settles.
#include "import/bills/payments/common.h"

namespace import::bills::payments {

void ImportPayablePayments(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    // The start banner has always written the kind with 帐.
    SetTexts(kind, QStringLiteral("应付帐款"), QStringLiteral("应付账款"));
    SetPaySelect(kind, 0, true);
    kind.headerTable = QStringLiteral("a_pay");
    kind.keyName = QStringLiteral("A_PAY");
    kind.tables = {QStringLiteral("a_paydetail"), QStringLiteral("a_paychild")};
    kind.lineTable = QStringLiteral("a_paydetail");
    kind.headerChecks = HeaderChecks(true);
    kind.lineChecks = {SettledBillFound};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillPayHeader(bill, 2);
        // What was paid and discounted beyond the amount due stays on the supplier's account.
        bills::Copy(*bill.header, QStringLiteral("forwardamt"),
                    bill.Bill(QStringLiteral("factamount")).AsDecimal() + bill.Bill(QStringLiteral("discamount")).AsDecimal() -
                        bill.Bill(QStringLiteral("amount")).AsDecimal());
        FillPayHeaderTail(bill);
    };
    kind.beforeLines = [](TMigration&, BillRun& bill) { AddSettlement(bill); };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        FillPayLine(bill);
        // A payment settles the bill as a whole, never one of its lines.
        bills::common::FillReference(bill, bills::common::ReferredItem::WholeBill, false);
    };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
