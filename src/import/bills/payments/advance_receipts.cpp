// The advance receipts of the current period: charge (ispc 1) into a_charge (kind 1) with one
// a_chargechild money row; they settle no bill, so they have no lines.
#include "import/bills/payments/receipts_common.h"

namespace import::bills::payments {

void ImportAdvanceReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetReceiptTexts(kind, QStringLiteral("预收帐款"), QStringLiteral("预收款"));
    kind.headerSql.columns = ReceiptOpening() + QStringLiteral(R"(
          ndep.departmentid as ndepartmentid,nb.accountid as naccountid ,b.name as account_name,
          npt.paymethodid as npaymethodid,pt.name as paytype_name,b.bankname,b.bankcode
        )");
    kind.headerSql.from = QStringLiteral("charge m") + ReceiptPartnerJoins() + bills::common::AccountJoins() +
                          bills::common::PayMethodJoins();
    SetChargeFlow(kind, 1);
    kind.headerTable = QStringLiteral("a_charge");
    kind.keyName = QStringLiteral("A_CHARGE");
    kind.tables = {QStringLiteral("a_chargechild")};
    kind.headerChecks = ReceiptChecks(true);
    // The whole advance stays on the customer's account until it is offset.
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillReceiptHeader(bill, 1, bill.Bill(QStringLiteral("amount")));
    };
    kind.beforeLines = [](TMigration&, BillRun& bill) { AddMoneyRow(bill); };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
