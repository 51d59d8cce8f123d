// The receipts against receivables of the current period: charge (ispc 0)/chargedetail into
// a_charge (kind 2)/a_chargedetail with one a_chargechild money row, each line tied to the bill
// it settles.
#include "import/bills/payments/receipts_common.h"

namespace import::bills::payments {

void ImportReceivableReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetReceiptTexts(kind, QStringLiteral("应收帐款"), QStringLiteral("应收账款"));
    kind.headerSql.columns = ReceiptOpening() + QStringLiteral(R"(
          ndep.departmentid as ndepartmentid,nb.accountid as naccountid,b.name as account_name,pt.name as paytype_name,
          npt.paymethodid as npaymethodid,b.bankname,b.bankcode
        )");
    kind.headerSql.from = QStringLiteral("charge m") + ReceiptPartnerJoins() + bills::common::AccountJoins() +
                          bills::common::PayMethodJoins();
    SetChargeFlow(kind, 0);
    kind.lineSql = ReceiptLineSql();
    kind.headerTable = QStringLiteral("a_charge");
    kind.keyName = QStringLiteral("A_CHARGE");
    kind.tables = {QStringLiteral("a_chargedetail"), QStringLiteral("a_chargechild")};
    kind.lineTable = QStringLiteral("a_chargedetail");
    kind.headerChecks = ReceiptChecks(true);
    // A receipt settles the same kinds of bills as a payment does.
    kind.lineChecks = {bills::payments::SettledBillFound};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        // What was received and discounted beyond the amount due stays on the customer's account.
        FillReceiptHeader(bill, 2,
                          bill.Bill(QStringLiteral("factamount")).AsDecimal() +
                              bill.Bill(QStringLiteral("discamount")).AsDecimal() -
                              bill.Bill(QStringLiteral("amount")).AsDecimal());
    };
    kind.beforeLines = [](TMigration&, BillRun& bill) { AddMoneyRow(bill); };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        // Nothing of the receipt is cached yet: its first line carries the whole discount.
        bills::payments::FillPayLineAmounts(bill);
        bills::common::CopyLineUserFields(bill);
        // A receipt settles the bill as a whole, never one of its lines.
        bills::common::FillReference(bill, bills::common::ReferredItem::WholeBill, true);
    };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
