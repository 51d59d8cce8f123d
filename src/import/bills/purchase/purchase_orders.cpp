// The purchase orders of the current period: porder/orderdetail into p_order/p_orderdetail.
#include "import/bills/purchase/common.h"

namespace shell {

void TMigrationBase::ImportPurchaseOrders(const QDate& firstDay, const QDate& lastDay) {
    using namespace purchasebills;
    BillKind kind;
    SetTexts(kind, QStringLiteral("采购订单"), QStringLiteral("订单在目标账套已存在!"));
    kind.headerSql =
        QStringLiteral("select p.*,op.opname,e.name as exeman_name,") +
        QStringLiteral(" v.code as vendor_code, v.shortname as vendor_shortname, ") +
        QStringLiteral(" s.name as shopname,lm.name as linkman_name, ") +
        QStringLiteral(" ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid, ") +
        QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid ") +
        QStringLiteral("  from porder p ") + QStringLiteral("   left join employ e on p.exemanid=e.empid ") +
        QStringLiteral("   left join #employ ne on e.name = ne.name ") +
        QStringLiteral("   left join client v on p.clientid=v.clientid ") +
        QStringLiteral("   left join #trader nv on v.shortname = nv.name ") +
        QStringLiteral("   left join shop s on p.shopid=s.shopid ") +
        QStringLiteral("   left join #shop ns on s.name = ns.name ") +
        QStringLiteral("   left join operator op on p.opid = op.opid ") +
        QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
        QStringLiteral("   left join department dep on p.departmentid = dep.id ") +
        QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
        QStringLiteral("   left join j_project pj on p.projectid = pj.projectid") +
        QStringLiteral("   left join #project npj on pj.name = npj.name ") +
        QStringLiteral("   left join crm_linkman lm on p.linkmanid = lm.id ") +
        // Drop-shipped orders count only once confirmed.
        QStringLiteral("  where ((p.dsorder is null or p.dsorder = 'F') or  ( p.dsorder='T' and p.billstatus = 1)) ");
    kind.periodOpening = QStringLiteral(" and ");
    kind.periodColumn = QStringLiteral("p.billdate");
    kind.headerTail = QStringLiteral(" order by p.orderid ");
    kind.sourceKeyColumn = QStringLiteral("orderid");
    kind.lineSql = QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
                   QStringLiteral(" g.unit as goods_unit, ") +
                   QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid  ") +
                   LineJoins(QStringLiteral("orderdetail"), QStringLiteral("orderid"));
    kind.headerTable = QStringLiteral("p_order");
    kind.keyName = QStringLiteral("P_ORDER");
    kind.tables = {QStringLiteral("p_orderdetail")};
    kind.lineTable = QStringLiteral("p_orderdetail");
    kind.headerChecks = HeaderChecks(false, false);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        FillCommonHeader(bill, QStringLiteral("contactor"));
        data::TADOQuery& h = *bill.header;
        bills::Copy(h, QStringLiteral("revdate"), bill.Bill(QStringLiteral("revdate")));
        bills::Copy(h, QStringLiteral("billto"), bill.Bill(QStringLiteral("billto")));
        bills::Copy(h, QStringLiteral("amount"), bill.Bill(QStringLiteral("amount")));
        bills::Copy(h, QStringLiteral("lcamount"), bill.Bill(QStringLiteral("amount")));
    };
    kind.fillLine = [](TMigrationBase&, BillRun& bill) { FillCommonLine(bill); };
    kind.sourceBillType = 6;
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
