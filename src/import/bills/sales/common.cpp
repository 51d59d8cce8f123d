#include "import/bills/sales/common.h"

namespace shell::salesbills {

std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account) {
    // The same partners as a purchase bill, but the trader is a customer.
    std::vector<BillHeaderCheck> checks = purchasebills::HeaderChecks(store, account);
    checks.front() = {QStringLiteral("ntraderid"), QStringLiteral("client_shortname"), QStringLiteral(" 时出错: 客户")};
    return checks;
}

QString PartnerJoins(const QString& alias) {
    const QString a = QStringLiteral("   left join ");
    return a + QStringLiteral("employ e on ") + alias + QStringLiteral(".exemanid=e.empid ") +
           QStringLiteral("   left join #employ ne  on e.name = ne.name ") + a + QStringLiteral("client c on ") + alias +
           QStringLiteral(".clientid=c.clientid ") + QStringLiteral("   left join #trader nc on c.shortname = nc.name ") +
           a + QStringLiteral("shop s on ") + alias + QStringLiteral(".shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") + a + QStringLiteral("operator op on ") + alias +
           QStringLiteral(".opid = op.opid ") + QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
           a + QStringLiteral("department dep on ") + alias + QStringLiteral(".departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ") + a +
           QStringLiteral("j_project pj on ") + alias + QStringLiteral(".projectid = pj.projectid") +
           QStringLiteral("   left join #project npj on pj.name = npj.name ");
}

QString StoreJoins() {
    return QStringLiteral("   left join store w on m.storeid = w.storeid") +
           QStringLiteral("   left join #store nw on w.name = nw.name ");
}

QString AccountJoins() {
    return QStringLiteral("   left join bank b on m.bankid = b.bankid ") +
           QStringLiteral("   left join #account nb on b.name = nb.name ");
}

QString LinkmanJoin(const QString& alias) {
    return QStringLiteral("   left join crm_linkman lm on ") + alias + QStringLiteral(".linkmanid = lm.id ");
}

QString BillLineColumns(const QString& afterSkuid) {
    return QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
           QStringLiteral(" g.unit as goods_unit, ") +
           QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,") +
           QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid") +
           afterSkuid;
}

QString LineJoins(const QString& fromTable, const QString& sourceKeyColumn) {
    return QStringLiteral(" from ") + fromTable + QStringLiteral(" o left join ") +
           QStringLiteral("   dbo.goods g on o.goodsid = g.goodsid left outer join  ") +
           QStringLiteral("      dbo.goodsunit u on o.unitid = u.unitid ") +
           QStringLiteral("  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') ") +
           QStringLiteral(
               "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ") +
           QStringLiteral(" where o.") + sourceKeyColumn + QStringLiteral(" = ");
}

void SetSaleBillFlow(BillKind& kind, const QString& sourceKeyColumn, const QString& lineSql) {
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
    kind.lineSql = lineSql;
    kind.headerTable = QStringLiteral("s_sale");
    kind.keyName = QStringLiteral("S_SALE");
    kind.tables = {QStringLiteral("s_saledetail")};
    kind.lineTable = QStringLiteral("s_saledetail");
}

QString PaymentRowSql(BillRun& bill, const QDate& payDate, const QString& amount) {
    return QStringLiteral("insert into s_salechild(billid,itemno,paydate,amount,lcamount) ") +
           QStringLiteral(" values(") + bill.header->FieldByName(QStringLiteral("billid"))->AsString() +
           QStringLiteral(",1,") + QStringLiteral("'") + payDate.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("', ") + amount + QStringLiteral(",") + amount + QStringLiteral(")");
}

QDate DueDate(const BillRun& bill) {
    const data::TADOQuery& h = *bill.header;
    return h.FieldByName(QStringLiteral("billdate"))
        ->AsDateTime()
        .date()
        .addDays(h.FieldByName(QStringLiteral("termdays"))->AsInteger());
}

BillHeaderCheck Required(const QString& idColumn, const QString& nameColumn, const QString& label) {
    return {idColumn, nameColumn, label};
}

BillHeaderCheck Optional(const QString& idColumn, const QString& nameColumn, const QString& label) {
    return {idColumn, nameColumn, label, true};
}

void FillPartners(BillRun& bill, int billKind) {
    bills::FillPartnerHeader(bill, billKind);
    bills::Copy(*bill.header, QStringLiteral("moneyid"), 0);
}

QString MoneyText(double value) { return QString::number(value, 'f', 2); }

}  // namespace shell::salesbills
