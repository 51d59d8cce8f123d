#pragma once
// What the receipts from customers (against receivables, in advance, and the offsets of
// advances) share on top of the bill loop; a receipt header has the fields of a payment header.
#include <QString>

#include "import/bills/payments/common.h"
#include "import/bills/sales/common.h"

namespace import::bills::payments {

// The receipts: "导入收款单(" + startWord + ")开始", "导入收款单 ", ... and the summary and end
// banner with endWord; the start banner has always spelt the kind its own way.
void SetReceiptTexts(BillKind& kind, const QString& startWord, const QString& endWord);
// A receipt header's select list up to the mapped operator id.
QString ReceiptOpening();
// A receipt's joins (alias m) from the salesman to the department.
QString ReceiptPartnerJoins();
// Customer, operator, branch, salesman; with money received, the receiving account and the
// payment method as well.
std::vector<BillHeaderCheck> ReceiptChecks(bool receiving);
// a_charge: the receipt header of billKind, forwardAmount on top of its own amounts; a
// receipt header has the fields of a payment header.
void FillReceiptHeader(BillRun& bill, int billKind, const data::Variant& forwardAmount);
// The one a_chargechild row: the money received, into which account and how.
void AddMoneyRow(BillRun& bill);

// The lines of a receipt, each with the code of the bill it settles from the source's view.
bills::common::LineSql ReceiptLineSql();
// The receipts of one ispc in the order of their source key; a receipt of no kind's ispc is
// named as left out.
void SetChargeFlow(BillKind& kind, int ispc);

}  // namespace import::bills::payments
