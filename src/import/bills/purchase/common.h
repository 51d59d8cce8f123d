#pragma once
// What the purchase-side bills (orders, receipts, cash purchases, returns, valuation receipts)
// share on top of the bill loop: their texts, partner checks and joins, the header fields, the
// goods line map, the reference fields of a line, user fields and the change of sign.
#include <QString>
#include <functional>

#include "import/bills/engine.h"

namespace shell::purchasebills {

using BillKind = TMigrationBase::BillKind;
using BillRun = TMigrationBase::BillRun;

// The texts of a kind named by its word: "导入" + word + "开始", "导入" + word + " ", ...
void SetTexts(BillKind& kind, const QString& word, const QString& existsText);

// Supplier, operator, branch, salesman; then the store and the payment account when asked.
std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account);

// Receipts and cash purchases: the period, order, line query, target tables, key and line
// handling, their lines read from lineTable by sourceKeyColumn. afterSkuid is what the line
// select list has after its skuid column; unitPrefix as PurchaseBillLineChecks takes it.
void SetPurchaseBillFlow(BillKind& kind, const QString& lineTable, const QString& sourceKeyColumn,
                         const QString& afterSkuid, const QString& unitPrefix = QString());

// The partner joins of a receipt or cash purchase header (alias m), employee to project.
QString PartnerJoins();
// The select list of a receipt or cash purchase line up to its skuid column; the texts of
// the two kinds differ only in the blanks after it.
QString BillLineColumns(const QString& afterSkuid);

// The goods and unit joins and the bill filter that follow the line columns.
QString LineJoins(const QString& lineTable, const QString& sourceKeyColumn);

// The header fields every purchase kind sets; the contact person goes to contactColumn.
void FillCommonHeader(BillRun& bill, const QString& contactColumn);
// The goods line map every purchase kind sets after billid and itemno.
void FillCommonLine(BillRun& bill);
// Receipts and cash purchases: the bill's store and the resolved reference.
void FillStoreAndReference(BillRun& bill);
// Receipts and cash purchases: the common header with the contact as linkman, the bill type
// and the fax.
void FillPurchaseBillHeader(BillRun& bill);
// Goods, unit (the unit message under its own prefix when given) and the reference: a line
// that refers to a purchase order or a valuation receipt must find it in the target.
std::vector<BillKind::LineCheck> PurchaseBillLineChecks(const QString& unitPrefix = QString());
// The payment-schedule row of a receipt or cash purchase, due on payDate.
QString PaymentRowSql(BillRun& bill, const QDate& payDate);

// userdef1 .. userdef15 from the source row that source reads.
void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source);

// The texts of the kind named by word, the existence text of these bills, the period
// condition, the order of the bills by their source key and the one line table.
void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable);

// "select m.*,op.opname,e.name as exeman_name," and the supplier's code and short name.
QString HeaderOpening();
// The partner joins (employee to project), then the store and its mapped id.
QString PartnerAndStoreJoins();

// The reference type, bill and item number that the reference check resolved; nothing for a
// line without a resolved reference.
void FillReference(BillRun& bill);

// A source value with its sign changed, NULL staying NULL.
data::Variant Negated(const data::Variant& value);

}  // namespace shell::purchasebills
