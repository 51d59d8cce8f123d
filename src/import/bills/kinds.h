#pragma once
// The bill kinds of the current period: each a description run through the one bill loop
// (RunBillKind, import/bills/engine.h), in a file of its own, reached through its row of the
// kinds' list (import/routines.cpp).
#include <QDate>

#include "import/migration.h"

namespace import::bills::purchase {

// Purchase bills.
void ImportPurchaseOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportCashPurchases(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportValuationReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import::bills::purchase

namespace import::bills::sales {

// Sales bills, consignments and their settlements.
void ImportSalesOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportSalesInvoices(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportSalesReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportCashSales(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportConsignments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportConsignmentSettlements(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import::bills::sales

namespace import::bills::payments {

// Receipts from customers and payments to suppliers, with their advances and offsets, and
// the allocation of purchase expenses.
void ImportReceivableReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAdvanceReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAdvanceOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPayablePayments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPrepayments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPrepaymentOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseExpenseAllocations(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import::bills::payments

namespace import::bills::stock {

// Warehouse bills.
void ImportTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportRequisitions(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportMaterialReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportProductReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAssemblies(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportStocktakes(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportStockRequests(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import::bills::stock

namespace import::bills::cash {

// Cash bills: distributions, other incomes, expenses and bank deposits and withdrawals.
void ImportDistributions(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportOtherIncomes(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportExpenses(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportBankTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import::bills::cash
