// The purchase orders of the current period: porder/orderdetail into p_order/p_orderdetail.
#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

// Orders are set up field by field, since their header alias is p and their lines carry neither a
// store nor a reference to another bill.
void ImportPurchaseOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("采购订单"), QStringLiteral("订单在目标账套已存在!"));
    kind.headerSql.columns = QStringLiteral(R"(
        p.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
          s.name as shopname,lm.name as linkman_name,
          ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid
        )");
    // The select brings its own where, and the outer parentheses keep the or together once the
    // period is appended. An order with dsorder 'T' and billstatus 0 is skipped; one with dsorder
    // null or 'F' is read whatever its billstatus.
    kind.headerSql.from = QStringLiteral("porder p") + PartnerJoins(QStringLiteral("p")) + QStringLiteral(R"(
          left join crm_linkman lm on p.linkmanid = lm.id)") +
        // Drop-shipped orders count only once confirmed.
        QStringLiteral(" where ((p.dsorder is null or p.dsorder = 'F') or ( p.dsorder='T' and p.billstatus = 1)) ");
    // Since the where is already open, the period condition has to join it with "and". Changing
    // the clause above means checking this too.
    kind.periodOpening = QStringLiteral(" and ");
    kind.periodColumn = QStringLiteral("p.billdate");
    kind.leftOut = OrdersLeftOut(QStringLiteral("porder"));
    // This has to come before the line statement, which reads kind.sourceKeyColumn.
    bills::common::SetSourceKey(kind, QStringLiteral("orderid"), QStringLiteral("p"));
    kind.lineSql = bills::common::GoodsLineSql(QStringLiteral("ng.skuid"), QStringLiteral("dbo.orderdetail"), kind.sourceKeyColumn);
    kind.headerTable = QStringLiteral("p_order");
    kind.keyName = QStringLiteral("P_ORDER");
    kind.tables = {QStringLiteral("p_orderdetail")};
    kind.lineTable = QStringLiteral("p_orderdetail");
    // Both flags are off, matching a select that has neither nstoreid nor naccountid.
    kind.headerChecks = HeaderChecks(false, false);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillCommonHeader(bill, QStringLiteral("contactor"));
        // The source amount feeds two target fields: an order of 800 gets amount 800 and lcamount
        // 800.
        bills::common::CopyHeader(bill, {{QStringLiteral("revdate"), QStringLiteral("revdate")},
                                 {QStringLiteral("billto"), QStringLiteral("billto")},
                                 {QStringLiteral("amount"), QStringLiteral("amount")},
                                 {QStringLiteral("lcamount"), QStringLiteral("amount")}});
    };
    kind.fillLine = [](TMigration&, BillRun& bill) { FillCommonLine(bill); };
    // Receipt, cash purchase and return lines refer to orders as type 6, so this number must stay
    // equal to the one in their reference checks.
    kind.sourceBillType = 6;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::purchase
