#include "import/bills/stock/common.h"

#include <algorithm>

#include "import/bills/purchase/common.h"

namespace shell::stockbills {

namespace {

QString UserField(int i) { return QStringLiteral("userdef") + QString::number(i); }

}  // namespace

void SetTexts(BillKind& kind, const QString& word) {
    purchasebills::SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
}

QString GoodsLineColumns() {
    return QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
           QStringLiteral(" g.unit as goods_unit, ") +
           QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,") +
           QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid   ");
}

QString GoodsLineJoins() {
    return QStringLiteral("   dbo.goods g on o.goodsid = g.goodsid left outer join  ") +
           QStringLiteral("      dbo.goodsunit u on o.unitid = u.unitid ") +
           QStringLiteral("  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') ") +
           QStringLiteral(
               "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ");
}

QString GoodsLineSql(const QString& sourceLineTable, const QString& keyColumn) {
    return GoodsLineColumns() + QStringLiteral(" from ") + sourceLineTable + QStringLiteral(" o left join ") +
           GoodsLineJoins() + QStringLiteral(" where o.") + keyColumn + QStringLiteral(" = ");
}

void SetStockFlow(BillKind& kind, const QString& headerTable, const QString& keyName, const QString& lineTable,
                  const QString& sourceLineTable, const QString& sourceKeyColumn) {
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
    kind.lineSql = GoodsLineSql(sourceLineTable, sourceKeyColumn);
    kind.headerTable = headerTable;
    kind.keyName = keyName;
    kind.tables = {lineTable};
    kind.lineTable = lineTable;
}

QString OneStoreHeaderSql(const QString& headerTable, const QString& employeeColumn, const QString& storeColumn) {
    return QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
           QStringLiteral(" s.name as shopname,w.name as store_name, ") +
           QStringLiteral(" ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,") +
           QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,") +
           QStringLiteral(" nw.storeid as nstoreid ") + QStringLiteral("  from ") + headerTable + QStringLiteral(" m ") +
           PartnerJoins(employeeColumn) + QStringLiteral("   left join store w on m.") + storeColumn +
           QStringLiteral(" = w.storeid") + QStringLiteral("   left join #store nw on w.name = nw.name ");
}

QString PartnerJoins(const QString& employeeColumn) {
    return QStringLiteral("   left join employ e on m.") + employeeColumn + QStringLiteral("=e.empid ") +
           QStringLiteral("   left join #employ ne  on e.name = ne.name ") +
           QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") +
           QStringLiteral("   left join operator op on m.opid = op.opid ") +
           QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
           QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
           QStringLiteral("   left join j_project pj on m.projectid = pj.projectid") +
           QStringLiteral("   left join #project npj on pj.name = npj.name ");
}

std::vector<BillHeaderCheck> PartnerChecks() {
    return {
        {QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral(" 时出错: 操作员")},
        {QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral(" 时出错: 分支机构")},
        {QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral(" 时出错: 业务员"), true},
    };
}

std::vector<BillHeaderCheck> OneStoreChecks() {
    std::vector<BillHeaderCheck> checks = PartnerChecks();
    checks.push_back({QStringLiteral("nstoreid"), QStringLiteral("store_name"), QStringLiteral(" 时出错: 仓库"), true});
    return checks;
}

std::vector<BillKind::LineCheck> GoodsLineChecks(bool costing) {
    std::vector<BillKind::LineCheck> checks{bills::GoodsMapped, bills::UnitMapped()};
    if (costing) checks.push_back(bills::NotIndividuallyCosted);
    return checks;
}

void CopyHeader(BillRun& bill, const ColumnMap& columns) {
    for (const auto& [target, source] : columns) bills::Copy(*bill.header, target, bill.Bill(source));
}

void CopyHeaderUserFields(BillRun& bill) {
    for (int i = 1; i <= 15; ++i) bills::Copy(*bill.header, UserField(i), bill.Bill(UserField(i)));
}

void CopyHeaderTail(BillRun& bill) {
    CopyHeaderUserFields(bill);
    CopyHeader(bill, {{QStringLiteral("remark"), QStringLiteral("memo")}});
}

void FillOneStoreHeader(BillRun& bill, int billKind) {
    bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
    bills::Copy(*bill.header, QStringLiteral("billkind"), billKind);
    CopyHeader(bill, {{QStringLiteral("billcode"), QStringLiteral("code")},
                      {QStringLiteral("billdate"), QStringLiteral("billdate")},
                      {QStringLiteral("shopid"), QStringLiteral("nshopid")},
                      {QStringLiteral("empid"), QStringLiteral("nempid")},
                      {QStringLiteral("opid"), QStringLiteral("nopid")},
                      {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
                      {QStringLiteral("projectid"), QStringLiteral("nprojectid")},
                      {QStringLiteral("storeid"), QStringLiteral("nstoreid")}});
}

void CopyLine(BillRun& bill, const ColumnMap& columns, const std::vector<QString>& negated) {
    data::TADOQuery& line = bill.LineTable();
    for (const auto& [target, source] : columns) {
        data::Variant value = bill.Line(source);
        // A NULL quantity stays NULL when the sign turns.
        if (!value.IsNull() && std::find(negated.begin(), negated.end(), target) != negated.end()) value = -value;
        bills::Copy(line, target, value);
    }
}

void CopyGoodsIds(BillRun& bill) {
    CopyLine(bill, {{QStringLiteral("goodsid"), QStringLiteral("ngoodsid")},
                    {QStringLiteral("skuid"), QStringLiteral("skuid")},
                    {QStringLiteral("unitid"), QStringLiteral("nunitid")}});
}

void CopyLineUserFields(BillRun& bill) {
    for (int i = 1; i <= 15; ++i) bills::Copy(bill.LineTable(), UserField(i), bill.Line(UserField(i)));
}

ColumnMap PricedLineColumns() {
    return {{QStringLiteral("price"), QStringLiteral("aprice")},
            {QStringLiteral("unitprice"), QStringLiteral("unitprice")},
            {QStringLiteral("aprice"), QStringLiteral("aprice")},
            {QStringLiteral("quantity"), QStringLiteral("quantity")},
            {QStringLiteral("amount"), QStringLiteral("amount")},
            {QStringLiteral("unitquantity"), QStringLiteral("unitqty")},
            {QStringLiteral("unitqty1"), QStringLiteral("unitqty")},
            {QStringLiteral("batchcode"), QStringLiteral("batchcode")},
            {QStringLiteral("productdate"), QStringLiteral("produceddate")},
            {QStringLiteral("validdate"), QStringLiteral("validdate")}};
}

void FillPricedLine(TMigrationBase&, BillRun& bill) {
    CopyGoodsIds(bill);
    CopyLine(bill, PricedLineColumns());
    CopyLineUserFields(bill);
}

void SetOneStoreKind(BillKind& kind, const QString& word, const QString& sourceHeader, const QString& sourceStoreColumn,
                     const QString& sourceLines, const QString& sourceKeyColumn, const QString& targetHeader,
                     const QString& targetLines, const QString& keyName) {
    SetTexts(kind, word);
    kind.headerSql = OneStoreHeaderSql(sourceHeader, QStringLiteral("exemanid"), sourceStoreColumn);
    SetStockFlow(kind, targetHeader, keyName, targetLines, sourceLines, sourceKeyColumn);
    kind.headerChecks = OneStoreChecks();
    kind.lineChecks = GoodsLineChecks(true);
}

ColumnMap PartnerHeaderColumns() {
    return {{QStringLiteral("billcode"), QStringLiteral("code")},
            {QStringLiteral("billdate"), QStringLiteral("billdate")},
            {QStringLiteral("shopid"), QStringLiteral("nshopid")},
            {QStringLiteral("empid"), QStringLiteral("nempid")},
            {QStringLiteral("opid"), QStringLiteral("nopid")},
            {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
            {QStringLiteral("projectid"), QStringLiteral("nprojectid")}};
}

}  // namespace shell::stockbills
