#pragma once
// What the payments against payables, the prepayments and their offsets share on top of the
// bill loop: the payment header select and its joins, the source lines with the payable bill
// each one settles, the partner checks of a paying bill and the payment fields.
#include <QString>

#include "import/bills/common/builders.h"
#include "import/bills/kinds.h"

namespace import::bills::payments {

// The banners and prefixes of these bills ("导入付款单 "/"导入付款单"); the kind is named one
// way in the start banner and another in the summary and end banner.
void SetTexts(BillKind& kind, const QString& startWord, const QString& endWord);
// The same texts for a bill named billWord ("付款单", "收款单").
void SetSettlementTexts(BillKind& kind, const QString& billWord, const QString& startWord, const QString& endWord);

// The header's select list "m.*,op.opname,e.name as exeman_name," up to the mapped operator id.
QString HeaderOpening();
// The mapped employee, supplier, branch and operator ids of the header select.
QString MappedPartnerIds();
// The joins of a supplier's payment bill on alias m, employee to bank account.
QString PartnerJoins();
// The source lines of a payment or receipt (detailTable, keyed by keyColumn), each with the
// bill it settles as the source's view of such bills (billView) shows it.
bills::common::LineSql SettlingLineSql(const QString& detailTable, const QString& billView, const QString& keyColumn);
// The period, the bills of one ispp in the order of their source key, the lines.
void SetPayFlow(BillKind& kind, int ispp);
// The header select of the supplier payment bills of one ispp (pay on alias m), with the flow of
// SetPayFlow; with paying, also the paying account's and payment method's names and the bank.
void SetPaySelect(BillKind& kind, int ispp, bool paying);

// Supplier, operator, branch and salesman; with paying, also the account and pay method that
// a payment cannot go without.
std::vector<BillHeaderCheck> HeaderChecks(bool paying);

// A line that settles a bill of a kind the target keeps must find it there; the bill alone
// is looked up, not its lines.
bool SettledBillFound(TMigration& base, BillRun& bill, QString& message);

// a_pay: the header of a payment or prepayment up to its amounts (forwardamt is the kind's).
void FillPayHeader(BillRun& bill, int billKind);
// a_pay's remaining fields after forwardamt.
void FillPayHeaderTail(BillRun& bill);
// The one settlement row (a_paychild, or a_chargechild for receipts): how the bill was paid.
void AddSettlement(BillRun& bill, const QString& table = QStringLiteral("a_paychild"));
// The amounts of a payment or receipt line; the header's discount lands on the bill's first
// line.
void FillPayLineAmounts(BillRun& bill);
// An a_paydetail line: its amounts, the settled bill's code and the user fields.
void FillPayLine(BillRun& bill);
// The header of an offset of an advance (a_counteract) of billKind; the trader is the settling
// one as well.
void FillOffsetHeader(BillRun& bill, int billKind);
// An offset's line: the amount, the user fields and the bill it settles.
void FillOffsetLine(BillRun& bill);

}  // namespace import::bills::payments
