#pragma once
// The opening-balance kinds, each in a file of its own, reached through its row of the kinds'
// list (import/routines.cpp).
#include "import/migration.h"

namespace import::opening {

// The opening stock from the source's whole stock flow, as stock-flow rows dated the day
// before the target's start period; refused once the target's stock flow holds rows.
void ImportInitialInventory(TMigration& m);
// The traders' current balances into l_traderbalance: customers resp. suppliers.
void ImportCustomerBalances(TMigration& m);
void ImportSupplierBalances(TMigration& m);
// The open consignments and valuation receipts of the source as opening bills of the target
// (import/opening/opening_bills.h).
void ImportInitialConsignments(TMigration& m);
void ImportInitialValuationReceipts(TMigration& m);
// The cash and bank accounts' current balances as their rows of the month before the
// target's start period.
void ImportCashierBalances(TMigration& m);
// The fixed-asset cards held at the start, with attachments, owner department and year figures.
void ImportInitialFixedAssets(TMigration& m);
// The source ledger as the two opening vouchers -2 (year opening) and -1 (year to date).
void ImportInitialLedger(TMigration& m);
// The cash-flow amounts of the start year's months before the start month.
void ImportInitialCashFlow(TMigration& m);

}  // namespace import::opening
