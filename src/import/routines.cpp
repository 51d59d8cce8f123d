#include "import/routines.h"

#include "core/routine_table.h"

namespace shell {

namespace {

// Master data, in list order.
const TRoutineEntry kMasterData[] = {
    {"分支机构", &TMigrationBase::ImportBranches},
    {"币种", &TMigrationBase::ImportCurrencies},
    {"科目", &TMigrationBase::ImportSubjects},
    {"部门", &TMigrationBase::ImportDepartments},
    {"员工类别", &TMigrationBase::ImportEmployeeTypes},
    {"员工职位", &TMigrationBase::ImportPositions},
    {"员工", &TMigrationBase::ImportEmployees},
    {"货品类别", &TMigrationBase::ImportGoodsTypes},
    {"存货类型", &TMigrationBase::ImportInventoryClasses},
    {"货品", &TMigrationBase::ImportGoods},
    {"地区", &TMigrationBase::ImportAreas},
    {"往来单位类型", &TMigrationBase::ImportTraderTypes},
    {"往来单位", &TMigrationBase::ImportTraders},
    {"仓库", &TMigrationBase::ImportStores},
    {"出入库类型", &TMigrationBase::ImportInOutTypes},
    {"现金银行账户", &TMigrationBase::ImportCashBankAccounts},
    {"付款方式", &TMigrationBase::ImportPaymentMethods},
    {"收支类别", &TMigrationBase::ImportIncomeExpenseTypes},
    {"操作员", &TMigrationBase::ImportOperators},
    {"项目", &TMigrationBase::ImportProjects},
    {"固定资产类别", &TMigrationBase::ImportFixedAssetTypes},
    {"固定资产使用状态", &TMigrationBase::ImportFixedAssetStatuses},
    {"固定资产折旧方法", &TMigrationBase::ImportDepreciationMethods},
    {"固定资产减小方式", &TMigrationBase::ImportFixedAssetDecreaseTypes},
    {"固定资产增加方式", &TMigrationBase::ImportFixedAssetIncreaseTypes},
    {"现金流量项目", &TMigrationBase::ImportCashFlowItems},
};

// Opening balances, in list order.
const TRoutineEntry kInitData[] = {
    {"库存商品初始化", &TMigrationBase::ImportInitialInventory},
    {"客户往来初始化", &TMigrationBase::ImportCustomerBalances},
    {"供应商往来初始化", &TMigrationBase::ImportSupplierBalances},
    {"委托代销初始化", &TMigrationBase::ImportInitialConsignments},
    {"估价入库初始化", &TMigrationBase::ImportInitialValuationReceipts},
    {"出纳初始化", &TMigrationBase::ImportCashierBalances},
    {"固定资产初始化", &TMigrationBase::ImportInitialFixedAssets},
    {"财务初始化", &TMigrationBase::ImportInitialLedger},
    {"现金流量初始化", &TMigrationBase::ImportInitialCashFlow},
};

// Bills of the current period, in list order: source kind "->" target kind.
const TBillRoutineEntry kBills[] = {
    {"采购订单->采购订单", &TMigrationBase::ImportPurchaseOrders},
    {"采购收货->采购开单(采购收货)", &TMigrationBase::ImportPurchaseReceipts},
    {"现款采购->采购开单(采购收货)", &TMigrationBase::ImportCashPurchases},
    {"采购退货->采购开单(采购退货)", &TMigrationBase::ImportPurchaseReturns},
    {"估价入库->估价入库", &TMigrationBase::ImportValuationReceipts},
    {"采购付款(应付账款)->付款单(应付款)", &TMigrationBase::ImportPayablePayments},
    {"采购付款(预付账款)->付款单(预付款)", &TMigrationBase::ImportPrepayments},
    {"采购付款(预付冲应付)->往来核销单(预付冲应付)", &TMigrationBase::ImportPrepaymentOffsets},
    {"采购费用分摊->采购费用分摊", &TMigrationBase::ImportPurchaseExpenseAllocations},
    {"销售订单->销售订单", &TMigrationBase::ImportSalesOrders},
    {"销售开单->销售开单(销售发货)", &TMigrationBase::ImportSalesInvoices},
    {"现款销售->销售开单(销售发货)", &TMigrationBase::ImportCashSales},
    {"销售退货->销售开单(销售退货)", &TMigrationBase::ImportSalesReturns},
    {"委托代销->委托代销", &TMigrationBase::ImportConsignments},
    {"代销结算->销售开单(代销结算)", &TMigrationBase::ImportConsignmentSettlements},
    {"销售收款(应收账款)->收款单(应收款)", &TMigrationBase::ImportReceivableReceipts},
    {"销售收款(预收账款)->收款单(预收款)", &TMigrationBase::ImportAdvanceReceipts},
    {"销售收款(预收冲应收)->往来核销(预收冲应收)", &TMigrationBase::ImportAdvanceOffsets},
    {"仓库调拨->仓库调拨(同价调拨同价调配)", &TMigrationBase::ImportTransfers},
    {"产品进仓单->其它收货单", &TMigrationBase::ImportProductReceipts},
    {"领料单->领料单(领料)", &TMigrationBase::ImportRequisitions},
    {"退料单->领料单(退料)", &TMigrationBase::ImportMaterialReturns},
    {"组装拆卸->组装拆卸", &TMigrationBase::ImportAssemblies},
    {"仓库盘点->仓库盘点", &TMigrationBase::ImportStocktakes},
    {"请配单->请配单", &TMigrationBase::ImportStockRequests},
    {"配送单->配送单", &TMigrationBase::ImportDistributions},
    {"费用开支->费用开支", &TMigrationBase::ImportExpenses},
    {"其他收入->其他收入", &TMigrationBase::ImportOtherIncomes},
    {"银行存取款->银行存取款", &TMigrationBase::ImportBankTransfers},
};

const TRoutineTables kTables{kMasterData, kInitData, kBills};

}  // namespace

void RegisterImportRoutines() { SetRoutineTables(&kTables); }

}  // namespace shell
