// The assembly and dismantling bills of the current period: combin with its issued lines
// (combin_o) and received lines (combin_i) into i_erpcombin, i_combindetail and
// i_discombindetail. Each line names its own store; the header names none.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

namespace {

BillKind::LineCheck StoreMapped(const QString& label) {
    return [label](TMigration&, BillRun& bill, QString& message) {
        // A store the source itself lacks would leave the line without one.
        if (bills::common::KeySet(bill.Line(QStringLiteral("storeid"))) &&
            !bills::SourceRowPresent(bill, QStringLiteral("store_name"), QStringLiteral("storeid"), QStringLiteral("仓库"),
                                     message))
            return false;
        const QString name = bill.Line(QStringLiteral("store_name")).AsString();
        if (!bill.Line(QStringLiteral("nstoreid")).IsNull() || name.isEmpty()) return true;
        message = QStringLiteral("导入组装拆卸单 ") + bill.code + QStringLiteral(" 时出错: ") + label + name +
                  QStringLiteral("在目标账套不存在!");
        return false;
    };
}

void FillLine(TMigration&, BillRun& bill) {
    CopyLine(bill, {{QStringLiteral("storeid"), QStringLiteral("nstoreid")}});
    CopyGoodsIds(bill);
    CopyPricedColumns(bill);
    // Unlike the other warehouse bills, both sides keep the line's own price beside its average.
    CopyLine(bill, {{QStringLiteral("price"), QStringLiteral("price")}});
    CopyLineUserFields(bill);
}

}  // namespace

void ImportAssemblies(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("组装拆卸单"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, s.name as shopname,
          ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid
        )");
    kind.headerSql.from = QStringLiteral("combin m") + PartnerJoins(QStringLiteral("exemanid"));
    bills::common::SetSourceKey(kind, QStringLiteral("combinid"));
    kind.headerTable = QStringLiteral("i_erpcombin");
    kind.keyName = QStringLiteral("I_ERPCOMBIN");
    kind.tables = {QStringLiteral("i_combindetail"), QStringLiteral("i_discombindetail")};
    kind.headerChecks = PartnerChecks();
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
        CopyHeader(bill, PartnerHeaderColumns());
        CopyHeaderTail(bill);
    };

    // The goods the bill takes out of stock: individually costed goods cannot leave this way.
    // Neither line query asks for the referenced bill.
    kind.lineSql = bills::common::GoodsLineSql(QStringLiteral(" ng.costtype,ng.skuid , w.name as store_name, nw.storeid as nstoreid"),
                                       QStringLiteral("combin_o"), QStringLiteral("combinid"), bills::common::StoreJoins(QStringLiteral("o.storeid")));
    kind.lineTable = QStringLiteral("i_combindetail");
    kind.lineChecks = {StoreMapped(QStringLiteral("发出仓库"))};
    for (const BillKind::LineCheck& check : GoodsLineChecks(true)) kind.lineChecks.push_back(check);
    kind.fillLine = FillLine;

    // The goods it puts into stock, whatever their costing.
    BillKind::LineSet received;
    received.lineSql =
        bills::common::GoodsLineSql(QStringLiteral(" w.name as store_name,nw.storeid as nstoreid , ng.costtype,ng.skuid"),
                            QStringLiteral("combin_i"), QStringLiteral("combinid"), bills::common::StoreJoins(QStringLiteral("o.storeid")));
    received.lineTable = QStringLiteral("i_discombindetail");
    received.lineChecks = {StoreMapped(QStringLiteral("收入仓库"))};
    for (const BillKind::LineCheck& check : GoodsLineChecks(false)) received.lineChecks.push_back(check);
    received.fillLine = FillLine;
    kind.moreLines = {received};

    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
