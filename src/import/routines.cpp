/*
 * Ties the import functions to the rows of the selection lists, so that the core can run them
 * without naming one of them. Three constant tables pair a row's id, caption and source tables
 * with a function pointer; two small templates give the import functions, which take a TMigration,
 * the signature the core calls with its own base type. Control comes in twice: once when
 * RegisterImportRoutines hands the core the address of the tables, and later when a row's pointer
 * is called, which goes through Run or RunBills straight into the import function. Nothing here
 * changes after start-up; what a run has to remember lives in the migration passed along.
 */
#include "import/routines.h"

#include "core/routine_table.h"
#include "import/bills/kinds.h"
#include "import/masterdata/kinds.h"
#include "import/migration.h"
#include "import/opening/kinds.h"

namespace import {

using core::TBillRoutineEntry;
using core::TRoutineEntry;
using core::TRoutineTables;

namespace {

// The routine of a master-data or opening kind: the kind over the migration the run loop runs.
template <void (*kind)(TMigration&)>
void Run(core::TMigrationBase& context) {
    // The import function is a template argument and not a stored value, so
    // Run<opening::ImportCustomerBalances> is a plain function of its own, with no state, whose
    // address fits in a constant table. The core knows only the base type, and MigrationOf
    // supplies the TMigration the import function asks for. The function returns nothing and
    // catches nothing here: an import reports through the migration's log, as
    // ImportCustomerBalances does with its count, and an exception it lets out goes on to whoever
    // called the row. The step after a row, such as LinkGoodsSuppliers after ImportTraders, is
    // wrapped in the same way and so needs the same signature.
    kind(MigrationOf(context));
}

// The routine of a bill kind: the kind over the migration, for the current period.
template <void (*kind)(TMigration&, const QDate&, const QDate&)>
void RunBills(core::TMigrationBase& context, const QDate& firstDay, const QDate& lastDay) {
    // Both days go on unchanged and in the same order. They have one type, so swapping them would
    // still compile and would hand the bill import a period that ends before it begins. Whether
    // the last day itself belongs to the period is not settled here but by the import that
    // receives it. Opening imports get no days through Run: ImportInitialValuationReceipts, for
    // one, asks OpeningBillCutOff for its date. The two templates cannot be mixed up, because a
    // function that takes days does not match the parameter of Run, nor one without days that of
    // RunBills, and the compiler rejects the row.
    kind(MigrationOf(context), firstDay, lastDay);
}

// The one list of the kinds, in the order of the three selection lists: each row is the
// kind's id, its row name, the source tables its records come from (the first holding the
// records themselves), its routine and, for some, the step of the run that follows it. A
// kind added is its own file and one row here.

// Master data, in list order.
const TRoutineEntry kMasterData[] = {
    {"ImportBranches", "分支机构", "shop", Run<masterdata::ImportBranches>},
    {"ImportCurrencies", "币种", "currency", Run<masterdata::ImportCurrencies>},
    {"ImportSubjects", "科目", "subject", Run<masterdata::ImportSubjects>},
    {"ImportDepartments", "部门", "department", Run<masterdata::ImportDepartments>},
    {"ImportEmployeeTypes", "员工类别", "emptype", Run<masterdata::ImportEmployeeTypes>},
    {"ImportPositions", "员工职位", "o_position", Run<masterdata::ImportPositions>},
    {"ImportEmployees", "员工", "employ", Run<masterdata::ImportEmployees>},
    {"ImportGoodsTypes", "货品类别", "goodstype", Run<masterdata::ImportGoodsTypes>},
    {"ImportInventoryClasses", "存货类型", "gcm", Run<masterdata::ImportInventoryClasses>},
    {"ImportGoods", "货品", "goods goodsunit shopprice", Run<masterdata::ImportGoods>},
    {"ImportAreas", "地区", "area", Run<masterdata::ImportAreas>},
    {"ImportTraderTypes", "往来单位类型", "crm_tradertype", Run<masterdata::ImportTraderTypes>},
    // The goods run before their suppliers: the traders' kind links them once it has run.
    {"ImportTraders", "往来单位", "client clientaddress crm_linkman", Run<masterdata::ImportTraders>, Run<masterdata::LinkGoodsSuppliers>},
    {"ImportStores", "仓库", "store", Run<masterdata::ImportStores>},
    {"ImportInOutTypes", "出入库类型", "sat", Run<masterdata::ImportInOutTypes>},
    {"ImportCashBankAccounts", "现金银行账户", "bank", Run<masterdata::ImportCashBankAccounts>},
    {"ImportPaymentMethods", "付款方式", "paytype", Run<masterdata::ImportPaymentMethods>},
    {"ImportIncomeExpenseTypes", "收支类别", "ietype", Run<masterdata::ImportIncomeExpenseTypes>},
    {"ImportOperators", "操作员", "operator", Run<masterdata::ImportOperators>},
    {"ImportProjects", "项目", "j_project", Run<masterdata::ImportProjects>},
    {"ImportFixedAssetTypes", "固定资产类别", "assettype", Run<masterdata::ImportFixedAssetTypes>},
    {"ImportFixedAssetStatuses", "固定资产使用状态", "usedtype", Run<masterdata::ImportFixedAssetStatuses>},
    {"ImportDepreciationMethods", "固定资产折旧方法", "depreciate", Run<masterdata::ImportDepreciationMethods>},
    {"ImportFixedAssetDecreaseTypes", "固定资产减小方式", "incrdecr", Run<masterdata::ImportFixedAssetDecreaseTypes>},
    {"ImportFixedAssetIncreaseTypes", "固定资产增加方式", "incrdecr", Run<masterdata::ImportFixedAssetIncreaseTypes>},
    {"ImportCashFlowItems", "现金流量项目", "flow", Run<masterdata::ImportCashFlowItems>},
};

// Opening balances, in list order.
const TRoutineEntry kInitData[] = {
    {"ImportInitialInventory", "库存商品初始化", "detailbillflow goods shop store", Run<opening::ImportInitialInventory>},
    {"ImportCustomerBalances", "客户往来初始化", "client", Run<opening::ImportCustomerBalances>},
    {"ImportSupplierBalances", "供应商往来初始化", "client", Run<opening::ImportSupplierBalances>},
    {"ImportInitialConsignments", "委托代销初始化", "deputesaleinit deputesaleinitdetail deputesale deputesaledetail employ client shop operator department j_project store goods goodsunit", Run<opening::ImportInitialConsignments>},
    {"ImportInitialValuationReceipts", "估价入库初始化", "valuedrcvd valuedrcvddetail employ client shop operator department j_project store goods goodsunit", Run<opening::ImportInitialValuationReceipts>},
    {"ImportCashierBalances", "出纳初始化", "bank", Run<opening::ImportCashierBalances>},
    {"ImportInitialFixedAssets", "固定资产初始化", "assetcard astbalance astclear attachast assettype usedtype incrdecr department depreciate subject shop", Run<opening::ImportInitialFixedAssets>},
    {"ImportInitialLedger", "财务初始化", "balance profitloss subject currency", Run<opening::ImportInitialLedger>},
    {"ImportInitialCashFlow", "现金流量初始化", "cashitem credence flow", Run<opening::ImportInitialCashFlow>},
};

// Bills of the current period, in list order: source kind "->" target kind.
const TBillRoutineEntry kBills[] = {
    {"ImportPurchaseOrders", "采购订单->采购订单", "porder orderdetail employ client shop operator department j_project crm_linkman goods goodsunit", RunBills<bills::purchase::ImportPurchaseOrders>},
    {"ImportPurchaseReceipts", "采购收货->采购开单(采购收货)", "recieved rcvddetail employ client shop operator department j_project store crm_linkman goods goodsunit", RunBills<bills::purchase::ImportPurchaseReceipts>},
    {"ImportCashPurchases", "现款采购->采购开单(采购收货)", "crecieved crcvddetail employ client shop operator department j_project store bank crm_linkman goods goodsunit", RunBills<bills::purchase::ImportCashPurchases>},
    {"ImportPurchaseReturns", "采购退货->采购开单(采购退货)", "preturn prdetail employ client shop operator department j_project store bank crm_linkman goods goodsunit", RunBills<bills::purchase::ImportPurchaseReturns>},
    {"ImportValuationReceipts", "估价入库->估价入库", "valuedrcvd valuedrcvddetail employ client shop operator department j_project store goods goodsunit", RunBills<bills::purchase::ImportValuationReceipts>},
    {"ImportPayablePayments", "采购付款(应付账款)->付款单(应付款)", "pay paydetail v_payselectbill employ client shop operator department bank paytype", RunBills<bills::payments::ImportPayablePayments>},
    {"ImportPrepayments", "采购付款(预付账款)->付款单(预付款)", "pay paydetail v_payselectbill employ client shop operator department bank paytype", RunBills<bills::payments::ImportPrepayments>},
    {"ImportPrepaymentOffsets", "采购付款(预付冲应付)->往来核销单(预付冲应付)", "pay paydetail v_payselectbill employ client shop operator department bank", RunBills<bills::payments::ImportPrepaymentOffsets>},
    {"ImportPurchaseExpenseAllocations", "采购费用分摊->采购费用分摊", "purchaseapp purchaseappdetail employ client shop operator department bank paytype goods goodsunit recieved crecieved preturn store", RunBills<bills::payments::ImportPurchaseExpenseAllocations>},
    {"ImportSalesOrders", "销售订单->销售订单", "sorder sorderdetail employ client shop operator department j_project crm_linkman goods goodsunit", RunBills<bills::sales::ImportSalesOrders>},
    {"ImportSalesInvoices", "销售开单->销售开单(销售发货)", "invoice saledetail employ client shop operator department j_project store crm_linkman goods goodsunit", RunBills<bills::sales::ImportSalesInvoices>},
    {"ImportCashSales", "现款销售->销售开单(销售发货)", "csale csaledetail employ client shop operator department j_project store bank crm_linkman goods goodsunit", RunBills<bills::sales::ImportCashSales>},
    {"ImportSalesReturns", "销售退货->销售开单(销售退货)", "sreturn returndetail employ client shop operator department j_project store bank crm_linkman goods goodsunit", RunBills<bills::sales::ImportSalesReturns>},
    {"ImportConsignments", "委托代销->委托代销", "deputesale deputesaledetail employ client shop operator department j_project store crm_linkman goods goodsunit", RunBills<bills::sales::ImportConsignments>},
    {"ImportConsignmentSettlements", "代销结算->销售开单(代销结算)", "deputesettlement deputesettlementdetail employ client shop operator department store bank goods goodsunit", RunBills<bills::sales::ImportConsignmentSettlements>},
    {"ImportReceivableReceipts", "销售收款(应收账款)->收款单(应收款)", "charge chargedetail v_chargeselectbill employ client shop operator department bank paytype", RunBills<bills::payments::ImportReceivableReceipts>},
    {"ImportAdvanceReceipts", "销售收款(预收账款)->收款单(预收款)", "charge employ client shop operator department bank paytype", RunBills<bills::payments::ImportAdvanceReceipts>},
    {"ImportAdvanceOffsets", "销售收款(预收冲应收)->往来核销(预收冲应收)", "charge chargedetail v_chargeselectbill employ client shop operator department bank paytype", RunBills<bills::payments::ImportAdvanceOffsets>},
    {"ImportTransfers", "仓库调拨->仓库调拨(同价调拨同价调配)", "allot dallot employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportTransfers>},
    {"ImportProductReceipts", "产品进仓单->其它收货单", "inproduct indetail employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportProductReceipts>},
    {"ImportRequisitions", "领料单->领料单(领料)", "drawitem drawdetail employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportRequisitions>},
    {"ImportMaterialReturns", "退料单->领料单(退料)", "backdraw backdetail employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportMaterialReturns>},
    {"ImportAssemblies", "组装拆卸->组装拆卸", "combin combin_o combin_i employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportAssemblies>},
    {"ImportStocktakes", "仓库盘点->仓库盘点", "balitem baldetail employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportStocktakes>},
    {"ImportStockRequests", "请配单->请配单", "askdeliver askdeliverdetail employ shop operator department j_project store goods goodsunit", RunBills<bills::stock::ImportStockRequests>},
    {"ImportDistributions", "配送单->配送单", "deliver deliverdetail employ shop operator department j_project store goods goodsunit", RunBills<bills::cash::ImportDistributions>},
    {"ImportExpenses", "费用开支->费用开支", "expense expensed employ client shop operator department j_project bank paytype ietype", RunBills<bills::cash::ImportExpenses>},
    {"ImportOtherIncomes", "其他收入->其他收入", "income incomed employ client shop operator department j_project bank paytype ietype", RunBills<bills::cash::ImportOtherIncomes>},
    {"ImportBankTransfers", "银行存取款->银行存取款", "movemoney employ shop operator bank", RunBills<bills::cash::ImportBankTransfers>},
};

// The order of the three names matters: master data, opening balances, bills. The first two arrays
// have the same row type, so the rows themselves do not tell them apart, and exchanging the names
// would offer opening balances where master data belongs. No length is written beside the arrays,
// so a row added to one of them needs no change here. The object stands below the arrays because
// objects of one source file are initialised from top to bottom. It is at namespace scope, not
// local to the function below, since its address is given away and has to outlive that call.
const TRoutineTables kTables{kMasterData, kInitData, kBills};

}  // namespace

// Passes a pointer and copies nothing here: kTables is constant and lives until the program ends,
// so the address stays good and nobody has to free it. A second call hands over the same address
// again. Registration is an ordinary call and not a side effect of a global object, so the caller
// decides when it happens; made from main or later, it finds the tables of this file already
// initialised, which a call from another file's global constructor could not count on. The
// dependency also runs one way: this file includes the core's header, and the core receives the
// imports only as pointers.
void RegisterImportRoutines() { core::SetRoutineTables(&kTables); }

}  // namespace import
