#include "import/routines.h"

#include "core/routine_table.h"
#include "import/migration.h"

namespace import {

using core::TBillRoutineEntry;
using core::TRoutineEntry;
using core::TRoutineTables;

namespace {

// The routine of a master-data or opening kind: the kind's own routine on the migration the
// run loop runs.
template <void (TMigration::*kind)()>
void Run(core::TMigrationBase& context) {
    (MigrationOf(context).*kind)();
}

// The routine of a bill kind: the kind over the migration, for the current period.
template <void (*kind)(TMigration&, const QDate&, const QDate&)>
void RunBills(core::TMigrationBase& context, const QDate& firstDay, const QDate& lastDay) {
    kind(MigrationOf(context), firstDay, lastDay);
}

// Master data, in list order.
const TRoutineEntry kMasterData[] = {
    {"分支机构", Run<&TMigration::ImportBranches>},
    {"币种", Run<&TMigration::ImportCurrencies>},
    {"科目", Run<&TMigration::ImportSubjects>},
    {"部门", Run<&TMigration::ImportDepartments>},
    {"员工类别", Run<&TMigration::ImportEmployeeTypes>},
    {"员工职位", Run<&TMigration::ImportPositions>},
    {"员工", Run<&TMigration::ImportEmployees>},
    {"货品类别", Run<&TMigration::ImportGoodsTypes>},
    {"存货类型", Run<&TMigration::ImportInventoryClasses>},
    {"货品", Run<&TMigration::ImportGoods>},
    {"地区", Run<&TMigration::ImportAreas>},
    {"往来单位类型", Run<&TMigration::ImportTraderTypes>},
    {"往来单位", Run<&TMigration::ImportTraders>},
    {"仓库", Run<&TMigration::ImportStores>},
    {"出入库类型", Run<&TMigration::ImportInOutTypes>},
    {"现金银行账户", Run<&TMigration::ImportCashBankAccounts>},
    {"付款方式", Run<&TMigration::ImportPaymentMethods>},
    {"收支类别", Run<&TMigration::ImportIncomeExpenseTypes>},
    {"操作员", Run<&TMigration::ImportOperators>},
    {"项目", Run<&TMigration::ImportProjects>},
    {"固定资产类别", Run<&TMigration::ImportFixedAssetTypes>},
    {"固定资产使用状态", Run<&TMigration::ImportFixedAssetStatuses>},
    {"固定资产折旧方法", Run<&TMigration::ImportDepreciationMethods>},
    {"固定资产减小方式", Run<&TMigration::ImportFixedAssetDecreaseTypes>},
    {"固定资产增加方式", Run<&TMigration::ImportFixedAssetIncreaseTypes>},
    {"现金流量项目", Run<&TMigration::ImportCashFlowItems>},
};

// Opening balances, in list order.
const TRoutineEntry kInitData[] = {
    {"库存商品初始化", Run<&TMigration::ImportInitialInventory>},
    {"客户往来初始化", Run<&TMigration::ImportCustomerBalances>},
    {"供应商往来初始化", Run<&TMigration::ImportSupplierBalances>},
    {"委托代销初始化", Run<&TMigration::ImportInitialConsignments>},
    {"估价入库初始化", Run<&TMigration::ImportInitialValuationReceipts>},
    {"出纳初始化", Run<&TMigration::ImportCashierBalances>},
    {"固定资产初始化", Run<&TMigration::ImportInitialFixedAssets>},
    {"财务初始化", Run<&TMigration::ImportInitialLedger>},
    {"现金流量初始化", Run<&TMigration::ImportInitialCashFlow>},
};

// Bills of the current period, in list order: source kind "->" target kind.
const TBillRoutineEntry kBills[] = {
    {"采购订单->采购订单", RunBills<ImportPurchaseOrders>},
    {"采购收货->采购开单(采购收货)", RunBills<ImportPurchaseReceipts>},
    {"现款采购->采购开单(采购收货)", RunBills<ImportCashPurchases>},
    {"采购退货->采购开单(采购退货)", RunBills<ImportPurchaseReturns>},
    {"估价入库->估价入库", RunBills<ImportValuationReceipts>},
    {"采购付款(应付账款)->付款单(应付款)", RunBills<ImportPayablePayments>},
    {"采购付款(预付账款)->付款单(预付款)", RunBills<ImportPrepayments>},
    {"采购付款(预付冲应付)->往来核销单(预付冲应付)", RunBills<ImportPrepaymentOffsets>},
    {"采购费用分摊->采购费用分摊", RunBills<ImportPurchaseExpenseAllocations>},
    {"销售订单->销售订单", RunBills<ImportSalesOrders>},
    {"销售开单->销售开单(销售发货)", RunBills<ImportSalesInvoices>},
    {"现款销售->销售开单(销售发货)", RunBills<ImportCashSales>},
    {"销售退货->销售开单(销售退货)", RunBills<ImportSalesReturns>},
    {"委托代销->委托代销", RunBills<ImportConsignments>},
    {"代销结算->销售开单(代销结算)", RunBills<ImportConsignmentSettlements>},
    {"销售收款(应收账款)->收款单(应收款)", RunBills<ImportReceivableReceipts>},
    {"销售收款(预收账款)->收款单(预收款)", RunBills<ImportAdvanceReceipts>},
    {"销售收款(预收冲应收)->往来核销(预收冲应收)", RunBills<ImportAdvanceOffsets>},
    {"仓库调拨->仓库调拨(同价调拨同价调配)", RunBills<ImportTransfers>},
    {"产品进仓单->其它收货单", RunBills<ImportProductReceipts>},
    {"领料单->领料单(领料)", RunBills<ImportRequisitions>},
    {"退料单->领料单(退料)", RunBills<ImportMaterialReturns>},
    {"组装拆卸->组装拆卸", RunBills<ImportAssemblies>},
    {"仓库盘点->仓库盘点", RunBills<ImportStocktakes>},
    {"请配单->请配单", RunBills<ImportStockRequests>},
    {"配送单->配送单", RunBills<ImportDistributions>},
    {"费用开支->费用开支", RunBills<ImportExpenses>},
    {"其他收入->其他收入", RunBills<ImportOtherIncomes>},
    {"银行存取款->银行存取款", RunBills<ImportBankTransfers>},
};

const TRoutineTables kTables{kMasterData, kInitData, kBills};

}  // namespace

void RegisterImportRoutines() { core::SetRoutineTables(&kTables); }

}  // namespace import
