// The consignment bills of the current period: deputesale/deputesaledetail into
// s_deputesale/s_deputesaledetail. The settlements find them again by code and item number.
#include "import/bills/sales/common.h"

namespace shell {

void TMigrationBase::ImportConsignments(const QDate& firstDay, const QDate& lastDay) {
    using namespace salesbills;
    BillKind kind;
    purchasebills::SetTexts(kind, QStringLiteral("委托代销单"), QStringLiteral("订单在目标账套已存在!"));
    kind.headerSql =
        QStringLiteral("select p.*,op.opname,e.name as exeman_name,") +
        QStringLiteral(" c.code as client_code, c.shortname as client_shortname, lm.name as linkman_name, ") +
        QStringLiteral(" s.name as shopname,st.name as store_name,  ") +
        QStringLiteral(" ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,") +
        QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nst.storeid as nstoreid  ") +
        QStringLiteral("  from deputesale p ") + QStringLiteral("   left join employ e on p.empid=e.empid ") +
        QStringLiteral("   left join #employ ne  on e.name = ne.name ") +
        QStringLiteral("   left join client c on p.clientid=c.clientid ") +
        QStringLiteral("   left join #trader nc on c.shortname = nc.name ") +
        QStringLiteral("   left join shop s on p.shopid=s.shopid ") +
        QStringLiteral("   left join #shop ns on s.name = ns.name ") +
        QStringLiteral("   left join operator op on p.opid = op.opid ") +
        QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
        QStringLiteral("   left join department dep on p.departmentid = dep.id ") +
        QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
        QStringLiteral("   left join j_project pj on p.projectid = pj.projectid") +
        QStringLiteral("   left join #project npj on pj.name = npj.name ") +
        QStringLiteral("   left join store st on p.storeid = st.storeid ") +
        QStringLiteral("   left join #store nst on st.name = nst.name ") +
        QStringLiteral("   left join crm_linkman lm on p.linkmanid = lm.id ");
    kind.periodColumn = QStringLiteral("p.billdate");
    kind.headerTail = QStringLiteral(" order by p.deputesaleid ");
    kind.sourceKeyColumn = QStringLiteral("deputesaleid");
    kind.lineSql = QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
                   QStringLiteral(" g.unit as goods_unit, ") +
                   QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid  ") +
                   LineJoins(QStringLiteral("deputesaledetail"), QStringLiteral("deputesaleid"));
    kind.headerTable = QStringLiteral("s_deputesale");
    kind.keyName = QStringLiteral("S_ORDER");
    kind.tables = {QStringLiteral("s_deputesaledetail")};
    kind.lineTable = QStringLiteral("s_deputesaledetail");
    // The goods leave from the bill's one store, so a bill without a target store cannot go.
    kind.headerChecks = {
        Required(QStringLiteral("ntraderid"), QStringLiteral("client_shortname"), QStringLiteral(" 时出错: 客户")),
        Required(QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral(" 时出错: 操作员")),
        Required(QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral(" 时出错: 分支机构")),
        Required(QStringLiteral("nstoreid"), QStringLiteral("store_name"), QStringLiteral(" 时出错: 仓库")),
        Optional(QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral(" 时出错: 业务员")),
    };
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        purchasebills::FillCommonHeader(bill, QStringLiteral("linkman"));
        data::TADOQuery& h = *bill.header;
        bills::Copy(h, QStringLiteral("billto"), bill.Bill(QStringLiteral("shipto")));
        bills::Copy(h, QStringLiteral("amount"), bill.Bill(QStringLiteral("totalamt")));
        bills::Copy(h, QStringLiteral("lcamount"), bill.Bill(QStringLiteral("totalamt")));
    };
    kind.fillLine = [](TMigrationBase&, BillRun& bill) {
        // The target keeps the store on the lines; the source on the header.
        bills::Copy(bill.LineTable(), QStringLiteral("storeid"), bill.Bill(QStringLiteral("nstoreid")));
        purchasebills::FillCommonLine(bill);
    };
    kind.sourceBillType = 27;
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
