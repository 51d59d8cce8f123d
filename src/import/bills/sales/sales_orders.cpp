// The sales orders of the current period: sorder/sorderdetail into s_order/s_orderdetail.
#include "import/bills/sales/common.h"

namespace import::bills::sales {

// Imports orders into their own tables. Orders have no store or account here and produce no
// payment rows.
void ImportSalesOrders(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("销售订单"), QStringLiteral("订单在目标账套已存在!"));
    kind.headerSql.columns = QStringLiteral(R"(
        p.*,op.opname,e.name as exeman_name, c.code as client_code, c.shortname as client_shortname,
          s.name as shopname, lm.name as linkman_name,
          ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid
        )");
    // An order with dsorder 'T' and billstatus 0 is dropped, while one with dsorder NULL or 'F'
    // passes whatever its status. The outer brackets keep the OR together once the period
    // condition is appended with "and".
    kind.headerSql.from = QStringLiteral("sorder p") + PartnerJoins(QStringLiteral("p")) + LinkmanJoin(QStringLiteral("p")) +
        // Drop-shipped orders count only once confirmed.
        QStringLiteral(" where ((p.dsorder is null or p.dsorder = 'F') or ( p.dsorder='T' and p.billstatus = 1)) ");
    // The from text already contains a where, so the period condition has to continue it with
    // "and" instead of opening a second one.
    kind.periodOpening = QStringLiteral(" and ");
    kind.periodColumn = QStringLiteral("p.billdate");
    kind.leftOut = bills::common::OrdersLeftOut(QStringLiteral("sorder"));
    bills::common::SetSourceKey(kind, QStringLiteral("sorderid"), QStringLiteral("p"));
    kind.lineSql = bills::common::GoodsLineSql(QStringLiteral("ng.skuid"), QStringLiteral("sorderdetail"), kind.sourceKeyColumn);
    kind.headerTable = QStringLiteral("s_order");
    kind.keyName = QStringLiteral("S_ORDER");
    kind.tables = {QStringLiteral("s_orderdetail")};
    kind.lineTable = QStringLiteral("s_orderdetail");
    // Neither store nor account is checked, matching a select list that returns neither nstoreid
    // nor naccountid.
    kind.headerChecks = HeaderChecks(false, false);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::common::FillCommonHeader(bill, QStringLiteral("contactor"));
        data::TADOQuery& h = *bill.header;
        // The order keeps its contact in both columns of the target.
        bills::Copy(h, QStringLiteral("linkman"), h.FieldByName(QStringLiteral("contactor"))->Value());
        bills::common::CopyHeader(bill, {{QStringLiteral("revdate"), QStringLiteral("takedate")},
                                 {QStringLiteral("billto"), QStringLiteral("shipto")},
                                 {QStringLiteral("amount"), QStringLiteral("amount")},
                                 {QStringLiteral("lcamount"), QStringLiteral("amount")}});
    };
    kind.fillLine = [](TMigration&, BillRun& bill) { bills::common::FillCommonLine(bill); };
    // Invoices, cash sales and returns use this 1 in their reference checks to mean a sales order.
    kind.sourceBillType = 1;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
