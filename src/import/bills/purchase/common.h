#pragma once
// What the purchase-side bills (orders, receipts, cash purchases, returns, valuation receipts)
// share on top of the bill loop: their texts, partner joins, line checks and payment row; what
// they share with the sales bills and the payments is named here from there.
#include <QString>

#include "import/bills/common/builders.h"
#include "import/bills/common/trade_bills.h"
#include "import/bills/kinds.h"

namespace import::bills::purchase {

using bills::common::SetTexts;
// What the purchase bills share with the sales bills and the payments (import/bills/common/trade_bills.h).
using bills::common::FillCommonHeader;
using bills::common::FillCommonLine;
using bills::common::FillPurchaseBillHeader;
using bills::common::FillStoreAndReference;
using bills::common::HeaderChecks;
using bills::common::HeaderOpening;
using bills::common::OrdersLeftOut;

// The partner joins of a supplier's bill on the header alias, salesman to project.
QString PartnerJoins(const QString& alias = QStringLiteral("m"));
// The same, then the bill's store and its mapped id.
QString PartnerAndStoreJoins();

// Receipts and cash purchases: the order of the bills, the goods lines of lineTable by
// sourceKeyColumn with their referenced bill's code, target tables, key and line handling;
// unitPrefix as PurchaseBillLineChecks takes it.
void SetPurchaseBillFlow(BillKind& kind, const QString& lineTable, const QString& sourceKeyColumn,
                         const QString& unitPrefix = QString());
// The texts of the kind named by word, the existence text of these bills, the order of the
// bills by their source key and the one line table.
void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable);

// Goods, unit (the unit message under its own prefix when given) and the reference: a line
// that refers to a purchase order or a valuation receipt must find it in the target.
std::vector<BillKind::LineCheck> PurchaseBillLineChecks(const QString& unitPrefix = QString());
// The payment-schedule row of a purchase bill, due on payDate, for the amount text.
QString PaymentRowSql(const BillRun& bill, const QDate& payDate, const QString& amount);

}  // namespace import::bills::purchase
