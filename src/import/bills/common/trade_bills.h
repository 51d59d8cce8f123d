#pragma once
// What the bills of both sides share on top of the bill loop: the purchase bills with the
// sales bills (header and goods line maps, the store and reference of a line, the orders left
// out) and with the payments to suppliers (the supplier's header checks and select list).
#include <QString>
#include <vector>

#include "import/bills/common/builders.h"

namespace import::bills::common {

// The header checks of a supplier's bill: supplier, operator, branch, salesman; then the store
// and the payment account when asked.
std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account);
// The header's select list of a supplier's bill: "m.*,op.opname,e.name as exeman_name," and the
// supplier's code and short name.
QString HeaderOpening();

// The orders of a table (alias p) that the order statements read under no rule, named as
// left out: a dsorder neither NULL, 'F' nor 'T', and a drop-shipped order ('T') whose
// billstatus is NULL (one not yet confirmed, billstatus set but not 1, waits by design).
std::vector<BillKind::LeftOut> OrdersLeftOut(const QString& table);

// The header fields every purchase and sales kind sets; the contact person goes to contactColumn.
void FillCommonHeader(BillRun& bill, const QString& contactColumn);
// The goods line map every purchase and sales kind sets after billid and itemno.
void FillCommonLine(BillRun& bill);
// Receipts, cash purchases and the sale bills: the line's store and the resolved reference.
void FillStoreAndReference(BillRun& bill);
// Receipts, cash purchases and the sale bills: the common header with the contact as linkman,
// the bill type and the fax.
void FillPurchaseBillHeader(BillRun& bill);

}  // namespace import::bills::common
