// The sales orders of the current period: sorder/sorderdetail into s_order/s_orderdetail.
#include "import/bills/sales/common.h"

namespace shell {

void TMigrationBase::ImportSalesOrders(const QDate& firstDay, const QDate& lastDay) {
    using namespace salesbills;
    BillKind kind;
    purchasebills::SetTexts(kind, QStringLiteral("销售订单"), QStringLiteral("订单在目标账套已存在!"));
    kind.headerSql =
        QStringLiteral("select p.*,op.opname,e.name as exeman_name,") +
        QStringLiteral(" c.code as client_code, c.shortname as client_shortname, ") +
        QStringLiteral(" s.name as shopname, lm.name as linkman_name, ") +
        QStringLiteral(" ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,") +
        QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid ") +
        QStringLiteral("  from sorder p ") + PartnerJoins(QStringLiteral("p")) + LinkmanJoin(QStringLiteral("p")) +
        // Drop-shipped orders count only once confirmed.
        QStringLiteral("  where ((p.dsorder is null or p.dsorder = 'F') or  ( p.dsorder='T' and p.billstatus = 1)) ");
    kind.periodOpening = QStringLiteral(" and ");
    kind.periodColumn = QStringLiteral("p.billdate");
    kind.headerTail = QStringLiteral(" order by p.sorderid ");
    kind.sourceKeyColumn = QStringLiteral("sorderid");
    kind.lineSql = QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
                   QStringLiteral(" g.unit as goods_unit, ") +
                   QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid  ") +
                   LineJoins(QStringLiteral("sorderdetail"), QStringLiteral("sorderid"));
    kind.headerTable = QStringLiteral("s_order");
    kind.keyName = QStringLiteral("S_ORDER");
    kind.tables = {QStringLiteral("s_orderdetail")};
    kind.lineTable = QStringLiteral("s_orderdetail");
    kind.headerChecks = HeaderChecks(false, false);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        purchasebills::FillCommonHeader(bill, QStringLiteral("contactor"));
        data::TADOQuery& h = *bill.header;
        // The order keeps its contact in both columns of the target.
        bills::Copy(h, QStringLiteral("linkman"), h.FieldByName(QStringLiteral("contactor"))->Value());
        bills::Copy(h, QStringLiteral("revdate"), bill.Bill(QStringLiteral("takedate")));
        bills::Copy(h, QStringLiteral("billto"), bill.Bill(QStringLiteral("shipto")));
        bills::Copy(h, QStringLiteral("amount"), bill.Bill(QStringLiteral("amount")));
        bills::Copy(h, QStringLiteral("lcamount"), bill.Bill(QStringLiteral("amount")));
    };
    kind.fillLine = [](TMigrationBase&, BillRun& bill) { purchasebills::FillCommonLine(bill); };
    kind.sourceBillType = 1;
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
