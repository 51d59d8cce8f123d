#pragma once
// What the payments against payables, the prepayments and their offsets share on top of the
// bill loop: the payment header select and its joins, the source lines with the payable bill
// each one settles, the partner checks of a paying bill and the payment fields.
#include <QString>

#include "import/bills/engine.h"

namespace shell::payments {

using BillKind = TMigrationBase::BillKind;
using BillRun = TMigrationBase::BillRun;

// The banners and prefixes of these bills ("导入付款单 "/"导入付款单"); the kind is named one
// way in the start banner and another in the summary and end banner.
void SetTexts(BillKind& kind, const QString& startWord, const QString& endWord);

// "select m.*,op.opname,e.name as exeman_name," up to the mapped operator id.
QString HeaderOpening();
// The mapped employee, supplier, branch and operator ids of the header select.
QString MappedPartnerIds();
// The joins of a bill on alias m, employee to bank account; the employee's mapping-table
// join is written differently by each kind.
QString PartnerJoins(const QString& employJoin);
// The source lines of a payment bill, each with the payable bill it settles.
QString PayLineSql();
// The period, the bills of one ispp in the order of their source key, the lines.
void SetPayFlow(BillKind& kind, int ispp);

// Supplier, operator, branch and salesman; with paying, also the account and pay method that
// a payment cannot go without.
std::vector<BillHeaderCheck> HeaderChecks(bool paying);

// A line that settles a bill of a kind the target keeps must find it there; the bill alone
// is looked up, not its lines.
bool SettledBillFound(TMigrationBase& base, BillRun& bill, QString& message);

// The settled bill that SettledBillFound resolved, as a line's reference (nothing without
// one); false when the line settles none.
bool FillSettledBill(BillRun& bill);

// The fifteen user fields of a row from source.
void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source);

// a_pay: the header of a payment or prepayment up to its amounts (forwardamt is the kind's).
void FillPayHeader(BillRun& bill, int billKind);
// a_pay's remaining fields after forwardamt.
void FillPayHeaderTail(BillRun& bill);
// The one settlement row (a_paychild, or a_chargechild for receipts): how the bill was paid.
void AddSettlement(BillRun& bill, const QString& table = QStringLiteral("a_paychild"));
// An a_paydetail line; the header's discount lands on the bill's first line.
void FillPayLine(BillRun& bill);

}  // namespace shell::payments
