#pragma once
// The import library's migration and its kinds. The core's context and the shared services
// the kinds use are named here as the import library speaks of them.
#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include "core/exception_text.h"
#include "core/migration_base.h"
#include "core/period.h"
#include "core/services/child_pages.h"
#include "core/services/key_pages.h"
#include "core/services/keys_ahead.h"
#include "core/services/rounding.h"
#include "core/services/temp_table_sql.h"

namespace import {

using core::ChildPages;
using core::DigitCount;
using core::DropTempTableSql;
using core::ERunFailed;
using core::ERunStopped;
using core::ExceptionText;
using core::IRunLog;
using core::InvalidPeriodText;
using core::KeyPages;
using core::KeyReserve;
using core::KeysAhead;
using core::FailureText;
using core::MonthPeriod;
using core::RoundValue;
using core::TempTableColumnDefinition;
using core::TempTableInserter;
using core::TImportMode;
using core::TMessageIcon;
using core::TMigrationBase;
using core::TSqlLiteral;
using core::TSqlText;

// The import library's migration: the core's context with what the kinds share (the frames
// of the master-data, opening and bill kinds, and what a run keeps of the records and bills
// it has seen), and the master-data and opening kinds, each a routine over one kind's
// description. The bill kinds are free functions over it (below). The main form derives from
// it; tests construct it alone with a recording log.
class TMigration : public core::TMigrationBase {
public:
    // ---- one run ---------------------------------------------------------------------------
    void StartRun() override;
    void StartBills() override;
    void RestoreSwitchedSettings() override;

    // Whether a bill code of the source kind sourceType (a line's refertype) is carried by
    // bills of another source kind writing the same target table too: the target can hold
    // only one of them under that code, and cannot tell whose it is. Codes compare as the
    // target's billcode compares them (char(n): trailing blanks do not count).
    bool SharedBillCode(int sourceType, const QString& code);
    // Whether a bill of the source rows codeSource ("<table>" or "<table> where <condition>")
    // writing targetTable carries a code that a source kind running before it into the same
    // table carries too: that kind's bill keeps the code, this one is a code repeated in the
    // source. A kind writing a table that several source kinds write names its rows; one that
    // names none takes part in no shared code.
    bool CodeTakenByEarlierKind(const QString& targetTable, const QString& codeSource, const QString& code);

    // ---- master-data kinds ----------------------------------------------------------------
    // The frame every master-data kind runs (import/masterdata/frame.h): a kind is a
    // description, what one run of it keeps is a MasterDataRun.
    struct MasterDataKind;
    struct MasterDataRun;
    enum class MasterDataRowAction;
    void RunMasterDataKind(const MasterDataKind& kind);
    // A failed record: adoqNew's pending row cancelled, the target transaction rolled back.
    void DiscardTargetRow();
    // adoqNew closed and opened again, after a rolled-back row.
    void ReloadTargetRows();

    // One routine per master-data kind, each reached through its row of the list.
    void ImportBranches();
    void ImportCurrencies();
    void ImportSubjects();
    void ImportDepartments();
    void ImportEmployeeTypes();
    void ImportPositions();
    void ImportGoodsTypes();
    void ImportAreas();
    void ImportTraderTypes();
    void ImportTraders();
    void ImportStores();
    void ImportPaymentMethods();
    void ImportIncomeExpenseTypes();

    // The gate of every import that writes chart-of-accounts data: false with the reason
    // in `message` when the two account sets' subject structures or systems do not fit.
    bool CheckSubjectStructure(QString& message);
    // The special code of the first-level ancestor of a subject code in the target.
    QString GetTopSubjectSpecialCode(const QString& code);
    // The child rows of the trader adoqOld stands on, written under its new key; the source
    // rows are those of the client's id resp. its own traderid, from the kind's pages. The
    // addresses are optional: a failure ends them (those written stay) and is returned in
    // `failure` with false, the trader itself goes on.
    struct TraderChildren;
    bool ImportTraderAddresses(const data::Variant& traderId, qint64 clientId, TraderChildren& children,
                               MasterDataRun& run, QString& failure);
    // Whether the source account set holds a table of that name (older sets lack some).
    bool SourceHasTable(const QString& table);
    void ImportTraderContacts(const data::Variant& traderId, qint64 linkTraderId, TraderChildren& children,
                              MasterDataRun& run);

    void ImportGoods();
    void ImportInventoryClasses();
    void ImportEmployees();
    void ImportOperators();
    void ImportCashBankAccounts();
    void ImportInOutTypes();
    void ImportProjects();
    void ImportFixedAssetTypes();
    void ImportFixedAssetStatuses();
    void ImportDepreciationMethods();
    void ImportFixedAssetDecreaseTypes();
    void ImportFixedAssetIncreaseTypes();
    void ImportCashFlowItems();
    // The unit and price rows of the goods adoqOld stands on, written under its new key; the
    // source rows come from the kind's pages, the target datasets are the kind's own.
    struct GoodsChildren;
    void ImportGoodsUnitsAndPrices(const data::Variant& goodsId, GoodsChildren& children, MasterDataRun& run);
    // Source prices whose unit row is missing: no goods can take them; they are logged.
    void LogPricesWithoutUnit();
    // The al_bank row of the bank account adoqOld stands on, added when the target lacks it.
    data::Variant FindOrAddBank();
    // The am_kind duty entry named `duty`, added when the target lacks it.
    data::Variant FindOrAddDuty(data::TADOQuery& duties, const QString& duty);

    // ---- opening-balance kinds --------------------------------------------------------------
    // The opening stock from the source's whole stock flow, as stock-flow rows dated the day
    // before the target's start period; refused once the target's stock flow holds rows.
    void ImportInitialInventory();
    // The cash and bank accounts' current balances as their rows of the month before the
    // target's start period.
    void ImportCashierBalances();
    // The traders' current balances into l_traderbalance: customers resp. suppliers.
    void ImportCustomerBalances();
    void ImportSupplierBalances();
    // The one routine behind both, driven by the kind's client kind and texts.
    struct TraderBalanceKind;
    void ImportTraderBalances(const TraderBalanceKind& kind);
    // The cash-flow amounts of the start year's months before the start month.
    void ImportInitialCashFlow();
    // The open valuation receipts and consignments of the source as opening bills of the
    // target (import/opening/opening_bills.h).
    void ImportInitialValuationReceipts();
    void ImportInitialConsignments();
    struct OpeningBillKind;
    struct OpeningBillPass;
    // The first day of the target's start period; bills dated before it are open at the start.
    QDate OpeningBillCutOff();
    void RunOpeningBills(const OpeningBillKind& kind);
    void RunOpeningBill(const OpeningBillKind& kind, const OpeningBillPass& pass, int& billId, int& count);
    // The source ledger as the two opening vouchers -2 (year opening) and -1 (year to date).
    void ImportInitialLedger();
    // The fixed-asset cards held at the start, with attachments, owner department and year figures.
    void ImportInitialFixedAssets();
    // The last lines of both: the line (a refusal or the count), the end banner, an empty line.
    void LogOpeningEnd(const QString& line, const QString& endBanner);
    // The four target rows of the card that the balance query stands on, in one target
    // transaction; false, with a log line, for a card the card query does not return or one
    // whose rows the target refuses (rolled back alone; a lost connection still ends the run).
    bool ImportFixedAssetCard(data::TADOQuery& balance, const QString& cardSql, int depreciationSubjectId);

    // The bills of the current period, each kind through the one bill loop
    // (import/bills/engine.h).
    struct BillKind;
    struct BillRun;
    void RunBillKind(const BillKind& kind, const QDate& firstDay, const QDate& lastDay);
    struct BillKindRun;
    // The bill the kind's header cursor stands on.
    void RunBill(BillKindRun& run);
    // The bill's header and lines into its cached datasets; false when the bill was refused
    // (and logged).
    bool CacheBill(BillKindRun& run, BillRun& bill, int billId);
    bool CacheLines(BillKindRun& run, BillRun& bill);
    // The cached bill as one unit of the target session, counted when it has committed;
    // false when it could not be sent (and was logged).
    bool SendBill(BillKindRun& run, BillRun& bill);
    // Source bills this run looked at and did not write, as (source reference type, source
    // key): a line that refers to one of them must not point at a target bill of that code.
    QSet<QPair<int, qint64>> billsNotWritten;
    // Source bills this run wrote, as (source reference type, source key).
    QSet<QPair<int, qint64>> billsWritten;
    // By target table, the bill codes that several source kinds writing it carry, read once
    // per run (SharedBillCode): by the code as the target compares it, the first kind in run
    // order that carries it, and the codes carried by more than one kind.
    struct SharedCodeTable {
        bool padded = false;
        QHash<QString, int> firstKind;
        QSet<QString> shared;
    };
    QHash<QString, SharedCodeTable> sharedBillCodes;
    const SharedCodeTable& SharedCodesOf(const QString& table);
    // Source records named once per run as left out by every statement, as "table.key".
    QSet<QString> recordsLeftOut;
    // True the first time this run names the record of table with that key as left out.
    bool FirstTimeLeftOut(const QString& table, const QString& key) {
        const qsizetype before = recordsLeftOut.size();
        recordsLeftOut.insert(table + QLatin1Char('.') + key);
        return recordsLeftOut.size() != before;
    }
    // The keys of a source list ("table.key"), read once per run for the partner test of the
    // bill headers.
    QHash<QString, QSet<qint64>> sourceListKeys;
};

// The migration a routine of the tables runs on: the context the run loop hands over is the
// import library's own (raises data::Exception when it is not).
TMigration& MigrationOf(core::TMigrationBase& context);

// ---- bill kinds ------------------------------------------------------------------------------
// The bills of the current period, each kind a description run through the one bill loop
// (TMigration::RunBillKind, import/bills/engine.h).
// Purchase bills.
void ImportPurchaseOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportCashPurchases(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportValuationReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
// Sales bills, consignments and their settlements.
void ImportSalesOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportSalesInvoices(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportSalesReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportCashSales(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportConsignments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportConsignmentSettlements(TMigration& m, const QDate& firstDay, const QDate& lastDay);
// Receipts from customers and payments to suppliers, with their advances and offsets, and
// the allocation of purchase expenses.
void ImportReceivableReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAdvanceReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAdvanceOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPayablePayments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPrepayments(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPrepaymentOffsets(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportPurchaseExpenseAllocations(TMigration& m, const QDate& firstDay, const QDate& lastDay);
// Warehouse bills.
void ImportTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportRequisitions(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportMaterialReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportProductReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportAssemblies(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportStocktakes(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportStockRequests(TMigration& m, const QDate& firstDay, const QDate& lastDay);
// Cash bills: distributions, other incomes, expenses and bank deposits and withdrawals.
void ImportDistributions(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportOtherIncomes(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportExpenses(TMigration& m, const QDate& firstDay, const QDate& lastDay);
void ImportBankTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay);

}  // namespace import
