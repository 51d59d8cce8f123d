#pragma once
// What the sales orders, sales bills, returns, cash sales, consignments and their settlements
// share on top of the bill loop: their customer checks, partner joins, goods line query,
// header fields and payment-schedule row. The texts and the header and line maps they share
// with the purchase bills are import/bills/common/trade_bills.h's.
#include <QString>
#include <optional>

#include "import/bills/common/builders.h"
#include "import/bills/common/trade_bills.h"
#include "import/bills/kinds.h"

namespace import::bills::sales {

// Customer, operator, branch, salesman; then the store and the paying account when asked.
std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account);

// The partner joins of a sales header (alias `alias`), salesman to project.
QString PartnerJoins(const QString& alias);
// The paying account of a sales bill header (alias m) and the contact person joins.
using bills::common::AccountJoins;
QString LinkmanJoin(const QString& alias);

// The goods lines of a sales bill from lineTable by sourceKeyColumn, with their referenced
// bill's code and the target goods' costing type.
bills::common::LineSql BillLineSql(const QString& lineTable, const QString& sourceKeyColumn);

// The sales bills' period, order, source key and target tables (s_sale, s_saledetail).
void SetSaleBillFlow(BillKind& kind, const QString& sourceKeyColumn, const bills::common::LineSql& lineSql);
// The header select of a sale bill that may be settled from an account when made (the cash
// sales and the sales returns): sourceTable on alias m with its partners, store, account and
// contact person, keyed by sourceKeyColumn, its goods lines in lineTable; with the flow of
// SetSaleBillFlow.
void SetAccountSaleSelect(BillKind& kind, const QString& sourceTable, const QString& sourceKeyColumn,
                          const QString& lineTable);

// The payment-schedule row of a sale bill, due on payDate, for the amount text.
QString PaymentRowSql(BillRun& bill, const QDate& payDate, const QString& amount);
// The header's bill date moved on by its payment term (none: the bill date).
QDate DueDate(const BillRun& bill);

// The header check of a partner that must map, named by nameColumn after label.
BillHeaderCheck Required(const QString& idColumn, const QString& nameColumn, const QString& label);
// The same for a partner that only a bill naming it must map.
BillHeaderCheck Optional(const QString& idColumn, const QString& nameColumn, const QString& label);

// The header fields of a bill of billKind from its code to its department, the customer as
// both traders, in the home currency.
void FillPartners(BillRun& bill, int billKind);

}  // namespace import::bills::sales
