// The assembly and dismantling bills of the current period: combin with its issued lines
// (combin_o) and received lines (combin_i) into i_erpcombin, i_combindetail and
// i_discombindetail. Each line names its own store; the header names none.
#include "import/bills/stock/common.h"

namespace shell {

namespace {

using namespace stockbills;

// The goods columns both line queries begin with; neither asks for the referenced bill.
QString GoodsColumns() {
    return QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
           QStringLiteral(" g.unit as goods_unit, ") +
           QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,");
}

BillKind::LineCheck StoreMapped(const QString& label) {
    return [label](TMigrationBase&, BillRun& bill, QString& message) {
        const QString name = bill.Line(QStringLiteral("store_name")).AsString();
        if (!bill.Line(QStringLiteral("nstoreid")).IsNull() || name.isEmpty()) return true;
        message = QStringLiteral("导入组装拆卸单 ") + bill.code + QStringLiteral(" 时出错: ") + label + name +
                  QStringLiteral("在目标账套不存在!");
        return false;
    };
}

void FillLine(TMigrationBase&, BillRun& bill) {
    CopyLine(bill, {{QStringLiteral("storeid"), QStringLiteral("nstoreid")}});
    CopyGoodsIds(bill);
    CopyLine(bill, PricedLineColumns());
    // Unlike the other warehouse bills, both sides keep the line's own price beside its average.
    CopyLine(bill, {{QStringLiteral("price"), QStringLiteral("price")}});
    CopyLineUserFields(bill);
}

}  // namespace

void TMigrationBase::ImportAssemblies(const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("组装拆卸单"));
    kind.headerSql = QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
                     QStringLiteral(" s.name as shopname, ") +
                     QStringLiteral(" ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,") +
                     QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid") +
                     QStringLiteral("  from combin m ") + QStringLiteral("   left join employ e on m.exemanid=e.empid ") +
                     QStringLiteral("   left join #employ ne  on e.name = ne.name ") +
                     QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
                     QStringLiteral("   left join #shop ns on s.name = ns.name ") +
                     QStringLiteral("   left join operator op on m.opid = op.opid ") +
                     QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
                     QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
                     QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
                     QStringLiteral("   left join j_project pj on m.projectid = pj.projectid") +
                     QStringLiteral("   left join #project npj on pj.name = npj.name ");
    kind.headerTail = QStringLiteral(" order by m.combinid ");
    kind.sourceKeyColumn = QStringLiteral("combinid");
    kind.headerTable = QStringLiteral("i_erpcombin");
    kind.keyName = QStringLiteral("I_ERPCOMBIN");
    kind.tables = {QStringLiteral("i_combindetail"), QStringLiteral("i_discombindetail")};
    kind.headerChecks = PartnerChecks();
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
        CopyHeader(bill, PartnerHeaderColumns());
        CopyHeaderUserFields(bill);
        CopyHeader(bill, {{QStringLiteral("remark"), QStringLiteral("memo")}});
    };

    // The goods the bill takes out of stock: individually costed goods cannot leave this way.
    kind.lineSql = GoodsColumns() + QStringLiteral(" ng.costtype,ng.skuid ,  ") +
                   QStringLiteral(" w.name as store_name, nw.storeid as nstoreid ") +
                   QStringLiteral(" from combin_o o left join ") + GoodsLineJoins() +
                   QStringLiteral("  left join store w on o.storeid = w.storeid ") +
                   QStringLiteral("  left join #store nw on w.name = nw.name ") + QStringLiteral(" where o.combinid = ");
    kind.lineTable = QStringLiteral("i_combindetail");
    kind.lineChecks = {StoreMapped(QStringLiteral("发出仓库"))};
    for (const BillKind::LineCheck& check : GoodsLineChecks(true)) kind.lineChecks.push_back(check);
    kind.fillLine = FillLine;

    // The goods it puts into stock, whatever their costing.
    BillKind::LineSet received;
    received.lineSql =
        GoodsColumns() + QStringLiteral(" w.name as store_name,nw.storeid as nstoreid , ") +
        QStringLiteral(" ng.costtype,ng.skuid   ") + QStringLiteral(" from combin_i o left join ") +
        GoodsLineJoins() + QStringLiteral("   left join store w on o.storeid = w.storeid") +
        QStringLiteral("   left join #store nw on w.name = nw.name ") + QStringLiteral(" where o.combinid = ");
    received.lineTable = QStringLiteral("i_discombindetail");
    received.lineChecks = {StoreMapped(QStringLiteral("收入仓库"))};
    for (const BillKind::LineCheck& check : GoodsLineChecks(false)) received.lineChecks.push_back(check);
    received.fillLine = FillLine;
    kind.moreLines = {received};

    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
