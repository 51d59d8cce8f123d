#pragma once
// What the purchase-side bills (orders, receipts, cash purchases, returns, valuation receipts)
// share on top of the bill loop: their texts, partner checks and joins, the header fields and
// the goods line map.
#include <QString>

#include "import/bills/common/builders.h"

namespace import::purchasebills {

using BillKind = TMigration::BillKind;
using BillRun = TMigration::BillRun;
using bills::SetTexts;

// Supplier, operator, branch, salesman; then the store and the payment account when asked.
std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account);

// The partner joins of a supplier's bill on the header alias, salesman to project.
QString PartnerJoins(const QString& alias = QStringLiteral("m"));
// The same, then the bill's store and its mapped id.
QString PartnerAndStoreJoins();
// The header's select list "m.*,op.opname,e.name as exeman_name," and the supplier's code and short name.
QString HeaderOpening();

// Receipts and cash purchases: the order of the bills, the goods lines of lineTable by
// sourceKeyColumn with their referenced bill's code, target tables, key and line handling;
// unitPrefix as PurchaseBillLineChecks takes it.
void SetPurchaseBillFlow(BillKind& kind, const QString& lineTable, const QString& sourceKeyColumn,
                         const QString& unitPrefix = QString());
// The texts of the kind named by word, the existence text of these bills, the order of the
// bills by their source key and the one line table.
void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable);

// The orders of a table (alias p) that the order statements read under no rule, named as
// left out: a dsorder neither NULL, 'F' nor 'T', and a drop-shipped order ('T') whose
// billstatus is NULL (one not yet confirmed, billstatus set but not 1, waits by design).
std::vector<BillKind::LeftOut> OrdersLeftOut(const QString& table);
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
// The payment-schedule row of a purchase bill, due on payDate, for the amount text.
QString PaymentRowSql(const BillRun& bill, const QDate& payDate, const QString& amount);

}  // namespace import::purchasebills
