/*
 * Supplies the parts of a BillKind that the warehouse importers share, and the copies that fill
 * their target rows. An importer sets texts, queries, tables and checks here, adds its own
 * fillHeader and fillLine, then hands the kind to RunBillKind. The header query gives mapped ids
 * aliases such as nshopid and nstoreid, and the checks and column maps read those same aliases, so
 * renaming one means changing all three places. In every column map the target column comes first
 * and the source column second.
 */
#include "import/bills/stock/common.h"

namespace import::bills::stock {

void SetTexts(BillKind& kind, const QString& word) {
    bills::common::SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
}

// Passes no store joins, so these lines carry no store of their own and the header's store stands
// for them. The assembly bills, whose lines each name a store, call the common builder directly.
bills::common::LineSql GoodsLineSql(const QString& sourceLineTable, const QString& keyColumn) {
    return bills::common::GoodsLineSql(
        QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid"),
        sourceLineTable, keyColumn);
}

// sourceKeyColumn serves both the header and the line query, so the two source tables must share
// that column name, as inproduct and indetail share inproductid. The header query, checks and fill
// functions stay with the caller.
void SetStockFlow(BillKind& kind, const QString& headerTable, const QString& keyName, const QString& lineTable,
                  const QString& sourceLineTable, const QString& sourceKeyColumn) {
    bills::common::SetSourceKey(kind, sourceKeyColumn);
    kind.lineSql = GoodsLineSql(sourceLineTable, sourceKeyColumn);
    kind.headerTable = headerTable;
    kind.keyName = keyName;
    // Replaces the whole list with the one line table; a kind with a second line set has to list
    // both tables, as the assembly bills do.
    kind.tables = {lineTable};
    kind.lineTable = lineTable;
}

// The header table gets the alias m, which the store join relies on: storeColumn insid becomes
// m.insid. Since m.* already brings the source's own columns, the mapped ids need names of their
// own, such as nstoreid beside storeid.
BillKind::HeaderSql OneStoreHeaderSql(const QString& headerTable, const QString& employeeColumn, const QString& storeColumn) {
    return {QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, s.name as shopname,w.name as store_name,
          ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid, nw.storeid as nstoreid
        )"),
            QStringLiteral("%1 m").arg(headerTable) + PartnerJoins(employeeColumn) +
                bills::common::StoreJoins(QStringLiteral("m.") + storeColumn)};
}

// The employee column goes in bare, without the m. prefix that the store column gets.
QString PartnerJoins(const QString& employeeColumn) {
    bills::common::PartnerJoinSpec spec;
    spec.employeeColumn = employeeColumn;
    return bills::common::PartnerJoins(spec);
}

// Each entry pairs the mapped id with the source name the message shows. The closing true lets a
// bill without a salesman pass. Department and project have no entry, though the header copies
// take their ids.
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

// Builds a new list on each call, so a kind may append its own checks, as the material returns do
// with ReferenceFound.
std::vector<BillKind::LineCheck> GoodsLineChecks(bool costing) {
    std::vector<BillKind::LineCheck> checks{bills::GoodsMapped, bills::UnitMapped()};
    if (costing) checks.push_back(bills::NotIndividuallyCosted);
    return checks;
}

void CopyHeaderTail(BillRun& bill) {
    CopyHeaderUserFields(bill);
    CopyHeader(bill, {{QStringLiteral("remark"), QStringLiteral("memo")}});
}

// billKind tells apart bills kept in one table: i_draw holds requisitions as 1 and material
// returns as 2. The amount is left to the caller because its sign differs between those two.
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

void CopyGoodsIds(BillRun& bill) {
    CopyLine(bill, {{QStringLiteral("goodsid"), QStringLiteral("ngoodsid")},
                    {QStringLiteral("skuid"), QStringLiteral("skuid")},
                    {QStringLiteral("unitid"), QStringLiteral("nunitid")}});
}

// price is filled from the average price, so a kind that keeps the line's own price must copy it
// after this call, as the assembly bills do.
void CopyPricedColumns(BillRun& bill, bool returned) {
    static const ColumnMap columns{{QStringLiteral("price"), QStringLiteral("aprice")},
                                   {QStringLiteral("unitprice"), QStringLiteral("unitprice")},
                                   {QStringLiteral("aprice"), QStringLiteral("aprice")},
                                   {QStringLiteral("quantity"), QStringLiteral("quantity")},
                                   {QStringLiteral("amount"), QStringLiteral("amount")},
                                   {QStringLiteral("batchcode"), QStringLiteral("batchcode")},
                                   {QStringLiteral("productdate"), QStringLiteral("produceddate")},
                                   {QStringLiteral("validdate"), QStringLiteral("validdate")}};
    // Only quantity and amount change sign: a returned line of 5 at 2 becomes quantity -5 and
    // amount -10, with its price still 2.
    CopyLine(bill, columns,
             returned ? std::vector<QString>{QStringLiteral("quantity"), QStringLiteral("amount")}
                      : std::vector<QString>{});
    bills::CopyUnitQuantity(bill, returned);
}

// Has the signature of fillLine, so a kind can assign it directly. It leaves returned at false; a
// kind that takes goods back must call the three steps itself.
void FillPricedLine(TMigration&, BillRun& bill) {
    CopyGoodsIds(bill);
    CopyPricedColumns(bill);
    CopyLineUserFields(bill);
}

// Fixes the salesman column to exemanid and turns the costing check on. Kinds that differ in
// either, such as requisitions with drawmanid, are put together from the smaller functions
// instead.
void SetOneStoreKind(BillKind& kind, const QString& word, const QString& sourceHeader, const QString& sourceStoreColumn,
                     const QString& sourceLines, const QString& sourceKeyColumn, const QString& targetHeader,
                     const QString& targetLines, const QString& keyName) {
    SetTexts(kind, word);
    kind.headerSql = OneStoreHeaderSql(sourceHeader, QStringLiteral("exemanid"), sourceStoreColumn);
    kind.storeKeyColumn = sourceStoreColumn;
    SetStockFlow(kind, targetHeader, keyName, targetLines, sourceLines, sourceKeyColumn);
    kind.headerChecks = OneStoreChecks();
    kind.lineChecks = GoodsLineChecks(true);
}

// Leaves the store out because an assembly header has none; stocktakes add storeid in a second
// copy.
ColumnMap PartnerHeaderColumns() {
    return {{QStringLiteral("billcode"), QStringLiteral("code")},
            {QStringLiteral("billdate"), QStringLiteral("billdate")},
            {QStringLiteral("shopid"), QStringLiteral("nshopid")},
            {QStringLiteral("empid"), QStringLiteral("nempid")},
            {QStringLiteral("opid"), QStringLiteral("nopid")},
            {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
            {QStringLiteral("projectid"), QStringLiteral("nprojectid")}};
}

}  // namespace import::bills::stock
